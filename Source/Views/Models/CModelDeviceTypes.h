// The device types of the device catalogue in one column, filtered by
// device kind (0: every kind) and by a text the name contains (any case).
#pragma once

#include "CStandardItemModel.h"
#include "NString.h"

#include <cstdint>
#include <map>

class CItemDeviceType;

class CModelDeviceTypes : public CStandardItemModel
{
    Q_OBJECT

public:
    CModelDeviceTypes();
    ~CModelDeviceTypes() override;

    // Each rebuilds.
    void SetKindFilter(int32_t deviceClass);
    void SetNameFilter(const NString& text);

    void Rebuild() override;

    // The type of the index's row; none (0) for an invalid index.
    int32_t GetDeviceType(const QModelIndex& index) const;
    QModelIndex GetIndexOfType(int32_t type) const;

private:
    int32_t mKindFilter = 0;
    NString mNameFilter;
    std::map<int32_t, CItemDeviceType*> mTypes;
};
