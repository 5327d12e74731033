// One device type of the catalogue: its name, its image and its type id.
#pragma once

#include "CDataBrowserItem.h"

#include <cstdint>

struct DeviceCatalogEntry;

class CItemDeviceType : public CDataBrowserItem
{
public:
    CItemDeviceType(const DeviceCatalogEntry& entry, Qt::ItemFlags flags);

    int32_t GetDeviceType() const { return mType; }

    static QSize GetIconSize() { return QSize(32, 32); }

    QVariant data(int role = Qt::UserRole + 1) const override;

private:
    int32_t mType;
};
