/*
 * Shows a source list row that is bound to a query, to a device or to neither. UpdateIcon takes
 * the name and icon from the bound object, and UpdateText sends an edited name back through the
 * model. A query takes precedence over a device in both. The row holds plain pointers to these
 * objects and owns only its eject gadget.
 */
#include "CItemLibraryPanel.h"

#include "CDeviceManager.h"
#include "CGadgetDeviceEject.h"
#include "CImageQt.h"
#include "CLocationDevice.h"
#include "CModelLibraryPanels.h"
#include "CQuery.h"
#include "QtBundle.h"
#include "QtConversions.h"

#include <QIcon>
#include <QPixmap>
#include <QTimer>

#include <memory>

namespace
{
QIcon BundleIcon(const char* name) { return QIcon(QPixmap::fromImage(LoadBundleImage(name, NString()))); }
} // namespace

CItemLibraryPanel::CItemLibraryPanel(CModelLibraryPanels* model, const NString& key)
    : mModel(model), mKey(key)
{
}

CItemLibraryPanel::~CItemLibraryPanel() = default;

void CItemLibraryPanel::BindQuery(CQuery* query) { mQuery = query; }

void CItemLibraryPanel::BindDevice(CLocationDevice* device)
{
    mDevice = device;
    // Network devices get no gadget, so their rows offer no ejection.
    if (device == nullptr || device->GetDeviceClass() == kDeviceClassNetwork)
        return;
    mEject = std::make_unique<CGadgetDeviceEject>();
    // The device may be gone by the time the ejection runs.
    std::weak_ptr<void> alive = device->GetLifeToken();
    mEject->SetAction(
        [alive, device]
        {
            // The delay of 250 ms lets the gadget's action return before the ejection starts. The
            // timer has no context object and fires even if the row is gone by then, which is why
            // it captures the token and the device but not the row.
            QTimer::singleShot(250,
                               [alive, device]
                               {
                                   if (!alive.expired())
                                       CDeviceManager::Instance()->EjectDevice(device);
                               });
        });
    // Stored as the base pointer because a QVariant is read back by its exact type. The gadget
    // still belongs to mEject, so the pointer is good only while this row keeps it.
    setData(QVariant::fromValue(static_cast<CSourceListGadget*>(mEject.get())), kCSourceListGadgetRole);
}

QVariant CItemLibraryPanel::data(int role) const
{
    if (role == kCItemKeyRole)
        return ToQString(mKey);
    return CStandardItem::data(role);
}

void CItemLibraryPanel::UpdateIcon()
{
    if (mQuery != nullptr)
    {
        // The container test comes first and wins for a query that answers to both classes.
        const char* icon = mQuery->IsClass(kLibraryClassContainer) ? "LibraryQueryContainer.png"
                           : mQuery->IsClass(kLibraryClassSmart)   ? "LibraryQuerySmart.png"
                                                                   : "LibraryQuerySimple.png";
        SetDecorationValue(BundleIcon(icon));
        SetDisplayValue(ToQString(mQuery->GetName()));
    }
    else if (mDevice != nullptr)
    {
        SetDisplayValue(ToQString(mDevice->GetDeviceName()));
        SetDecorationValue(QIcon(QPixmap::fromImage(CImageQt::ToImage(mDevice->GetIcon(NSize(16, 16))))));
    }
}

void CItemLibraryPanel::UpdateText()
{
    NString name = ToNString(GetDisplayValue().toString());
    if (mQuery != nullptr)
        mModel->RenameQuery(mQuery, name);
    else if (mDevice != nullptr)
        mModel->RenameDevice(mDevice, name);
}
