#include "NVariant.h"

#include "NNumber.h"

#include <functional>

NComparison NVariant::Compare(const NVariant& other) const
{
    // The identity order: body addresses as unsigned numbers, the empty
    // variant first.
    NComparison order = kNCompareEqualTo;
    if (std::less<const NVariantData*>()(mData, other.mData))
        order = kNCompareLessThan;
    else if (std::less<const NVariantData*>()(other.mData, mData))
        order = kNCompareGreaterThan;

    if (order == kNCompareEqualTo || mData == nullptr || other.mData == nullptr)
        return order;

    if (mData->IsNumber() && other.mData->IsNumber())
        return NNumber(*this).Compare(NNumber(other));

    if (typeid(*mData) != typeid(*other.mData))
        return order;

    NComparison result;
    if (mData->CompareValue(*other.mData, result))
        return result;
    return order;
}
