/*
 * Turns a catalogue entry into a list item whose icon and description are set once, at
 * construction, while its size hint is worked out on request.
 */
#include "CItemDeviceType.h"

#include "CDeviceCatalog.h"
#include "CImageQt.h"
#include "QtConversions.h"

#include <QIcon>
#include <QPixmap>

CItemDeviceType::CItemDeviceType(const DeviceCatalogEntry& entry, Qt::ItemFlags flags) : mType(entry.type)
{
    setFlags(flags);
    QSize size = GetIconSize();
    CImage image = entry.icon.GetImageForSize(NSize(float(size.width()), float(size.height())));
    QImage converted = CImageQt::ToImage(image);
    // A null image leaves the item with its text alone. Scaling keeps the proportions, so a 64 by
    // 32 image becomes 32 by 16.
    if (!converted.isNull())
        SetDecorationValue(
            QIcon(QPixmap::fromImage(converted.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
    SetDisplayValue(ToQString(entry.description));
}

QVariant CItemDeviceType::data(int role) const
{
    if (role == Qt::SizeHintRole)
        return QSize(GetIconSize().width() + 6, GetIconSize().height() + 6);
    // 32 + 6 gives a hint of 38 by 38 pixels, larger than the icon itself.
    return CDataBrowserItem::data(role);
}
