/*
 * Shows one setting of a serial device and stores a change of its check box. The cell keeps the
 * device's id, not its record, so UpdateIcon and UpdateText each ask the manager for the current
 * one. A changed box travels from UpdateText through a queued call to the manager.
 */
#include "CItemSerialDevice.h"

#include "CDeviceCatalog.h"
#include "CDeviceManager.h"
#include "CImageQt.h"
#include "CLocationDevice.h"
#include "QtConversions.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMetaObject>
#include <QPixmap>

namespace
{
QIcon TypeIcon(const DeviceCatalogEntry& entry)
{
    QSize size = CDataBrowserItem::GetSizeHint() - QSize(3, 3);
    QImage image =
        CImageQt::ToImage(entry.icon.GetImageForSize(NSize(float(size.width()), float(size.height()))));
    if (image.isNull())
        return QIcon();
    // The image is fitted into the box without distortion: 40 by 20 pixels in a box of 20 by 20
    // become 20 by 10.
    return QIcon(QPixmap::fromImage(image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
} // namespace

CItemSerialDevice::CItemSerialDevice(CDeviceManager* manager, const NString& id, int32_t kind,
                                     Qt::ItemFlags flags)
    : mManager(manager), mID(id), mKind(kind)
{
    setFlags(flags);
}

void CItemSerialDevice::UpdateIcon()
{
    NDictionary record = mManager->GetSerialDevice(mID);
    CDeviceCatalog* catalog = GetDeviceCatalog();
    switch (mKind)
    {
    case kSerialDeviceColumnEnabled:
        // The values are those of Qt::Checked (2) and Qt::Unchecked (0), which UpdateText compares
        // against.
        SetDisplayValue(record.GetBoolean(kDeviceSerialAppEnabledKey) ? 2 : 0);
        break;
    case kSerialDeviceColumnName:
        SetDisplayValue(ToQString(record.GetString(kDeviceNameKey)));
        if (catalog != nullptr)
            SetDecorationValue(TypeIcon(catalog->GetEntry(record.GetInt32(kDeviceTypeKey))));
        break;
    case kSerialDeviceColumnType:
        SetDisplayValue(catalog == nullptr
                            ? QString()
                            : ToQString(catalog->GetEntry(record.GetInt32(kDeviceTypeKey)).description));
        break;
    case kSerialDeviceColumnPort:
        SetDisplayValue(ToQString(record.GetString(kDevicePathKey)));
        break;
    case kSerialDeviceColumnSpeed:
        SetDisplayValue(record.GetInt32(kDeviceSerialSpeedKey));
        break;
    default:
        break;
    }
}

void CItemSerialDevice::UpdateText()
{
    // Qt seeds a state when the item becomes checkable; only a change of
    // the state the item has shown is an edit.
    if (mKind != kSerialDeviceColumnEnabled || !IsUpdated())
        return;
    NDictionary record = mManager->GetSerialDevice(mID);
    const bool enabled = GetDisplayValue().toInt() == Qt::Checked;
    // A device without a record has nothing to store into, and a state equal to the stored one
    // starts no write.
    if (record.IsEmpty() || enabled == record.GetBoolean(kDeviceSerialAppEnabledKey))
        return;
    record.SetValue(kDeviceSerialAppEnabledKey, enabled);

    // Later, on the main loop: the manager's notice rebuilds the model that
    // owns this item.
    CDeviceManager* manager = mManager;
    // The queued call captures copies of the manager pointer, the id and the record, and not this
    // item, which may be deleted before the call runs. The manager itself must still exist then.
    NString id = mID;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [manager, id, record] { manager->ModifySerialDevice(id, record); },
        Qt::QueuedConnection);
}
