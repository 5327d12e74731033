/*
 * Asks for confirmation; accept then erases the device if it has the erase attribute, closes the
 * sheet and shows a message with the device's name.
 */
#include "CSheetDeviceErase.h"

#include "CAppShell.h"
#include "CDeviceCatalog.h"
#include "CLocationDevice.h"
#include "QtConversions.h"

#include <QDialogButtonBox>

CSheetDeviceErase::CSheetDeviceErase(QWidget* parent) : CSheetMessage(parent), CSheetDevice(this)
{
    setWindowTitle(ToQString(CAppShell::GetString("DeviceEraseTitle")));
    SetMajorText(CAppShell::GetString("DeviceEraseMajor"));
    SetMinorText(CAppShell::GetString("DeviceEraseMinor"));
    GetButtonBox()->addButton(QDialogButtonBox::Cancel);
}

void CSheetDeviceErase::accept()
{
    CLocationDevice* device = mDevice;
    // Without a device, because none was begun or it was removed, the sheet closes as cancelled
    // and shows no message.
    if (device == nullptr)
    {
        QDialog::reject();
        return;
    }
    const bool canErase = device->HasAttribute(kDeviceAttributeErase);
    if (canErase)
        device->Erase();
    QDialog::accept();
    NString text;
    text.Format(CAppShell::GetString(canErase ? "MessageDeviceErased" : "MessageDeviceNotErased"),
                device->GetDeviceName());
    CAppShell::ShowMessage(text, NString());
}
