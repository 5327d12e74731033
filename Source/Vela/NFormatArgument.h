// One argument of NString::Format / NStringFormatter::Format: a copy of a
// value of one kind (text, integer, floating, pointer), turned into text by
// one printf conversion. Values with a GetDescription() or Description()
// method returning NString are taken as their description, for "%@".
#pragma once

#include "NString.h"

#include <concepts>
#include <cstdint>
#include <string_view>
#include <type_traits>

class NFile;
class NNumber;

template <typename T>
concept NHasGetDescription = requires(const T& value)
{
    {
        value.GetDescription()
        } -> std::convertible_to<NString>;
};

template <typename T>
concept NHasDescription = requires(const T& value)
{
    {
        value.Description()
        } -> std::convertible_to<NString>;
};

class NFormatArgument
{
public:
    enum class Kind : uint8_t
    {
        None = 0,
        Text,    // an NString
        Chars,   // zero-terminated UTF-8 owned by the caller for the call
        Integer, // a signed or unsigned integer of 8 to 64 bits
        Double,
        Pointer,
    };

    constexpr NFormatArgument() = default;
    NFormatArgument(const NFormatArgument&) = default;
    NFormatArgument& operator=(const NFormatArgument&) = default;
    virtual ~NFormatArgument() = default;

    NFormatArgument(const NString& text) : mKind(Kind::Text), mText(text) {}
    NFormatArgument(const char* text) : mKind(text != nullptr ? Kind::Chars : Kind::None)
    {
        mValue.chars = text;
    }
    NFormatArgument(char* text) : NFormatArgument(static_cast<const char*>(text)) {}

    template <std::integral T> NFormatArgument(T value) : mKind(Kind::Integer), mSigned(std::is_signed_v<T>)
    {
        mValue.integer = std::is_signed_v<T> ? int64_t(value) : int64_t(uint64_t(value));
    }

    template <typename T>
    requires std::is_enum_v<T> NFormatArgument(T value) : NFormatArgument(std::underlying_type_t<T>(value)) {}

    template <std::floating_point T> NFormatArgument(T value) : mKind(Kind::Double)
    {
        mValue.real = double(value);
    }

    // For "%@": a number as NNumber::GetString, a file as its path.
    NFormatArgument(const NNumber& number);
    NFormatArgument(const NFile& file);

    NFormatArgument(const void* pointer) : mKind(Kind::Pointer) { mValue.pointer = pointer; }
    NFormatArgument(std::nullptr_t) : mKind(Kind::Pointer) { mValue.pointer = nullptr; }

    template <typename T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char> && !std::is_void_v<T>) NFormatArgument(T* pointer)
        : NFormatArgument(static_cast<const void*>(pointer))
    {
    }

    // Framework values and any other type that describes itself.
    template <typename T>
    requires(NHasGetDescription<T> && !std::is_convertible_v<const T&, NString>)
        NFormatArgument(const T& value)
        : NFormatArgument(NString(value.GetDescription()))
    {
    }

    template <typename T>
    requires(NHasDescription<T> && !NHasGetDescription<T> && !std::is_convertible_v<const T&, NString>)
        NFormatArgument(const T& value)
        : NFormatArgument(NString(value.Description()))
    {
    }

    bool IsValid() const { return mKind != Kind::None; }
    Kind GetKind() const { return mKind; }
    bool IsSigned() const { return mSigned; }

    // Integer kind: the value, sign- or zero-extended to 64 bits.
    int64_t GetInteger() const { return mValue.integer; }
    double GetDouble() const { return mValue.real; }
    const void* GetPointer() const { return mValue.pointer; }

    // Text kinds: the UTF-8 bytes and their count.
    const char* GetText(size_t* size) const;

private:
    Kind mKind = Kind::None;
    bool mSigned = false;
    union Value
    {
        int64_t integer;
        double real;
        const void* pointer;
        const char* chars;
    } mValue{0};
    NString mText;
};
