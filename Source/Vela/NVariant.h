// A shared, immutable holder of one value of any copyable type, read out by
// exact type. Copies share the body; the empty variant has none.
#pragma once

#include "NComparable.h"
#include "NString.h"
#include "NVariantValue.h"

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace NVariantDetail
{
// Every integer type is held as the fixed-width type of its size and
// signedness, so int, long, long long and int64_t never form separate held
// types (long is 64-bit on Linux, and long long is a type of its own).
template <size_t Size, bool Signed> struct IntegerOf;
template <> struct IntegerOf<1, true>
{
    using Type = int8_t;
};
template <> struct IntegerOf<1, false>
{
    using Type = uint8_t;
};
template <> struct IntegerOf<2, true>
{
    using Type = int16_t;
};
template <> struct IntegerOf<2, false>
{
    using Type = uint16_t;
};
template <> struct IntegerOf<4, true>
{
    using Type = int32_t;
};
template <> struct IntegerOf<4, false>
{
    using Type = uint32_t;
};
template <> struct IntegerOf<8, true>
{
    using Type = int64_t;
};
template <> struct IntegerOf<8, false>
{
    using Type = uint64_t;
};

template <typename T, bool IsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>> struct Stored
{
    using Type = T;
};
template <typename T> struct Stored<T, true>
{
    using Type = typename IntegerOf<sizeof(T), std::is_signed_v<T>>::Type;
};

// C strings are held as NString, never as a pointer to someone's buffer.
template <typename T>
inline constexpr bool kIsCString =
    std::is_same_v<std::decay_t<T>, char*> || std::is_same_v<std::decay_t<T>, const char*>;
} // namespace NVariantDetail

// The type a value of type T is held as.
template <typename T>
using NVariantStoredType = std::conditional_t<NVariantDetail::kIsCString<T>, NString,
                                              typename NVariantDetail::Stored<std::remove_cvref_t<T>>::Type>;

class NVariant : public NComparable<NVariant>
{
public:
    NVariant() = default;
    NVariant(const NVariant& other) : mData(other.mData)
    {
        if (mData != nullptr)
            mData->Retain();
    }
    NVariant(NVariant&& other) noexcept : mData(other.mData) { other.mData = nullptr; }

    template <typename T, typename = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<T>, NVariant>>>
    NVariant(T&& value)
        : mData(new NVariantValue<NVariantStoredType<T>>(NVariantStoredType<T>(std::forward<T>(value))))
    {
    }

    ~NVariant() override
    {
        if (mData != nullptr)
            mData->Release();
    }

    NVariant& operator=(const NVariant& other)
    {
        NVariantData* data = other.mData;
        if (data != nullptr)
            data->Retain();
        if (mData != nullptr)
            mData->Release();
        mData = data;
        return *this;
    }
    NVariant& operator=(NVariant&& other) noexcept
    {
        if (this != &other)
        {
            if (mData != nullptr)
                mData->Release();
            mData = other.mData;
            other.mData = nullptr;
        }
        return *this;
    }

    void swap(NVariant& other) noexcept { std::swap(mData, other.mData); }

    bool IsValid() const { return mData != nullptr; }

    // The type of the held value; void for the empty variant.
    const std::type_info& GetType() const { return mData != nullptr ? mData->GetType() : typeid(void); }

    // True when the variant holds exactly the type T would be held as.
    template <typename T> bool IsType() const { return GetBody<T>() != nullptr; }

    // The held value, or null when the variant is empty or holds another type.
    template <typename T> const NVariantStoredType<T>* GetValue() const
    {
        const NVariantValue<NVariantStoredType<T>>* body = GetBody<T>();
        return body != nullptr ? &body->GetValue() : nullptr;
    }

    // Copies the held value into out when the variant holds exactly that
    // type; otherwise false, with out unchanged.
    template <typename T> bool GetValue(T& out) const
    {
        const NVariantValue<NVariantStoredType<T>>* body = GetBody<T>();
        if (body == nullptr)
            return false;
        out = static_cast<T>(body->GetValue());
        return true;
    }

    // An integer of any width, a float, a double or an NNumber; not a bool.
    bool IsNumber() const { return mData != nullptr && mData->IsNumber(); }

    // Numbers compare by value across types, values of one comparable type by
    // that type's comparison; everything else only by identity of the body, so
    // only their equality is meaningful.
    NComparison Compare(const NVariant& other) const override;

    // The body, for identity comparisons.
    const NVariantData* GetData() const { return mData; }

private:
    template <typename T> const NVariantValue<NVariantStoredType<T>>* GetBody() const
    {
        if (mData == nullptr || typeid(*mData) != typeid(NVariantValue<NVariantStoredType<T>>))
            return nullptr;
        return static_cast<const NVariantValue<NVariantStoredType<T>>*>(mData);
    }

    NVariantData* mData = nullptr;
};

inline void swap(NVariant& a, NVariant& b) noexcept { a.swap(b); }
