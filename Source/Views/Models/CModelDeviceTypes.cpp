/*
 * Lists the catalogue entries that pass both filters and translates between rows and type numbers.
 * A filter change resets the model, and Rebuild then makes new items and a new map of them.
 */
#include "CModelDeviceTypes.h"

#include "CDeviceCatalog.h"
#include "CItemDeviceType.h"
#include "QtConversions.h"

CModelDeviceTypes::CModelDeviceTypes() { ResetModel(); }

CModelDeviceTypes::~CModelDeviceTypes()
{
    mTypes.clear();
    Clear();
}

void CModelDeviceTypes::SetKindFilter(int32_t deviceClass)
{
    mKindFilter = deviceClass;
    ResetModel();
}

void CModelDeviceTypes::SetNameFilter(const NString& text)
{
    mNameFilter = text;
    ResetModel();
}

void CModelDeviceTypes::Rebuild()
{
    // The map points at items the model owns, so it is emptied before the rows are deleted.
    mTypes.clear();
    setRowCount(0);
    setColumnCount(1);
    CDeviceCatalog* catalog = GetDeviceCatalog();
    if (catalog == nullptr)
        return;
    QString filter = ToQString(mNameFilter);
    for (const DeviceCatalogEntry& entry : catalog->GetEntries())
    {
        if (mKindFilter != 0 && entry.deviceClass != mKindFilter)
            continue;
        if (!filter.isEmpty() && !ToQString(entry.description).contains(filter, Qt::CaseInsensitive))
            continue;
        auto* item = new CItemDeviceType(entry, Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        appendRow(item);
        // If two entries share a type, the later row is the one GetIndexOfType finds.
        mTypes[entry.type] = item;
    }
}

int32_t CModelDeviceTypes::GetDeviceType(const QModelIndex& index) const
{
    // Any column of the row leads to the item in column 0.
    auto* item =
        index.isValid() ? dynamic_cast<CItemDeviceType*>(itemFromIndex(index.siblingAtColumn(0))) : nullptr;
    return item == nullptr ? 0 : item->GetDeviceType();
}

QModelIndex CModelDeviceTypes::GetIndexOfType(int32_t type) const
{
    auto found = mTypes.find(type);
    // A type that the filters hide gives an invalid index.
    return found == mTypes.end() ? QModelIndex() : found->second->index();
}
