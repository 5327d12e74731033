/*
 * Shows a found feature by name or kind and gives the list its order. In address mode Compare
 * hands both features to CompareAddresses, whichever column the cell is in; otherwise the base
 * class compares. The kind text serves both as the shown text of the kind column and as the first
 * sort key.
 */
#include "CItemSearchResult.h"

#include "CFeature.h"
#include "CFeatureLibrary.h"
#include "CImageQt.h"
#include "CSymbol.h"
#include "CSymbolServer.h"
#include "QtConversions.h"

#include <QIcon>
#include <QPixmap>
#include <QStringList>

#include <algorithm>

CItemSearchResult::CItemSearchResult(CFeature* feature, int32_t kind, Qt::ItemFlags flags, bool addressMode)
    : mFeature(feature), mKind(kind), mAddressMode(addressMode)
{
    setFlags(flags);
}

NString CItemSearchResult::GetKindText(const CFeature* feature)
{
    const CSymbol* symbol = GetSymbolServer()->GetFeatureSymbol(feature);
    return symbol != nullptr ? symbol->GetName() : CFeatureLibrary::GetDefaultName(feature);
}

NComparison CItemSearchResult::CompareAddresses(const CFeature* first, const CFeature* second)
{
    NComparison order = GetKindText(first).Compare(GetKindText(second));
    // Names are split and compared only between features of the same kind text.
    if (order != kNCompareEqualTo)
        return order;
    // The parts are not trimmed, so a space after a comma stays at the front of the next part. A
    // name without a comma is one part.
    const QStringList a = ToQString(first->GetName()).split(QLatin1Char(','));
    const QStringList b = ToQString(second->GetName()).split(QLatin1Char(','));
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype part = 0; part < common; ++part)
    {
        order = CompareText(a[part], b[part]);
        if (order != kNCompareEqualTo)
            return order;
    }
    // All common parts are equal here. "Oak Street, York" has 2 parts and comes before "Oak
    // Street, York, England" with 3.
    if (a.size() == b.size())
        return kNCompareEqualTo;
    return a.size() < b.size() ? kNCompareLessThan : kNCompareGreaterThan;
}

NComparison CItemSearchResult::Compare(const CStandardItem& other) const
{
    auto* result = dynamic_cast<const CItemSearchResult*>(&other);
    if (!mAddressMode || result == nullptr)
        return CItemFeature::Compare(other);
    return CompareAddresses(mFeature, result->mFeature);
}

void CItemSearchResult::UpdateIcon()
{
    if (mKind == kSearchResultColumnName)
    {
        SetDisplayValue(ToQString(mFeature->GetName()));
        if (const CSymbol* symbol = GetSymbolServer()->GetFeatureSymbol(mFeature))
            SetDecorationValue(QIcon(QPixmap::fromImage(CImageQt::ToImage(symbol->GetImage()))));
    }
    else if (mKind == kSearchResultColumnKind)
    {
        SetDisplayValue(ToQString(GetKindText(mFeature)));
    }
}
