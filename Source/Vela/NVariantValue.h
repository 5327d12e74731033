// The body of an NVariant holding one value of type T, copied in at
// construction and never changed afterwards.
#pragma once

#include "NComparable.h"
#include "NVariantData.h"

#include <type_traits>
#include <utility>

class NNumber;

template <typename T> class NVariantValue : public NVariantData
{
public:
    explicit NVariantValue(const T& value) : mValue(value) {}
    explicit NVariantValue(T&& value) : mValue(std::move(value)) {}

    const T& GetValue() const { return mValue; }

    // Class types give the dynamic type of the held object.
    const std::type_info& GetType() const override { return typeid(mValue); }

    bool IsNumber() const override
    {
        return (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || std::is_same_v<T, NNumber>;
    }

    bool CompareValue(const NVariantData& other, NComparison& result) const override
    {
        if constexpr (std::is_base_of_v<NComparable<T>, T>)
        {
            result = mValue.Compare(static_cast<const NVariantValue<T>&>(other).mValue);
            return true;
        }
        else
        {
            (void)other;
            (void)result;
            return false;
        }
    }

private:
    const T mValue;
};
