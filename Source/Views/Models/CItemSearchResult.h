// One cell of the search-results list: a result feature shown by its name
// (with its symbol's icon) or by its kind. In an address search the name
// cells sort by the kind text, then by the comma-separated parts of the
// name in natural order, fewer parts first.
#pragma once

#include "CItemFeature.h"

#include <cstdint>

class CFeature;

inline constexpr int32_t kSearchResultColumnName = 1;
inline constexpr int32_t kSearchResultColumnKind = 2;

class CItemSearchResult : public CItemFeature
{
public:
    CItemSearchResult(CFeature* feature, int32_t kind, Qt::ItemFlags flags, bool addressMode);
    ~CItemSearchResult() override = default;

    CFeature* GetFeature() const { return mFeature; }
    int32_t GetKind() const { return mKind; }
    bool IsAddressMode() const { return mAddressMode; }

    // The kind text of the feature: its symbol's type name, else the
    // library's default name of its class.
    static NString GetKindText(const CFeature* feature);

    // The address order of two result features: kind text, then the parts
    // of the names.
    static NComparison CompareAddresses(const CFeature* first, const CFeature* second);

    NComparison Compare(const CStandardItem& other) const override;
    bool SortsByValues() const override { return !mAddressMode; }

protected:
    void UpdateIcon() override;

private:
    CFeature* mFeature;
    int32_t mKind;
    bool mAddressMode;
};
