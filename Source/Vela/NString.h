// The framework's text value: a copy-on-write handle over a shared body that
// holds Unicode text as UTF-8 when it is pure ASCII, otherwise as native
// UTF-16. Strings made from character literals are interned, so constant keys
// share one body each and carry a ready hash.
#pragma once

#include "NComparable.h"
#include "NContainer.h"
#include "NData.h"
#include "NHashable.h"
#include "NSharedValue.h"
#include "NStringEncoding.h"
#include "NUnicodeParser.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <type_traits>

// Flags of NString::GetData.
using NStringRendering = uint32_t;
inline constexpr NStringRendering kNStringIncludeTerminator = 1;
inline constexpr NStringRendering kNStringIncludeByteOrderMark = 2;

// The shared body of a string.
class NStringValue
{
public:
    NStringValue() = default;
    NStringValue(const NStringValue& other);
    NStringValue& operator=(const NStringValue& other);
    ~NStringValue();

    // Characters before the first zero character.
    NIndex size = 0;

    // The stored encoding: UTF-8 or native UTF-16.
    NStringEncoding encoding = kNStringEncodingUTF8;

    // The code units and exactly one zero code unit; never a byte-order mark.
    NData data;

    // The text converted to the other stored encoding, built on first request
    // and published once, so constants can be read from several threads. It
    // belongs to this body alone: copies and edits drop it.
    mutable std::atomic<NData*> converted{nullptr};

    void ClearConverted();
};

class NString : public NContainer,
                public NHashable,
                public NComparable<NString>,
                public NSharedValue<NStringValue>
{
public:
    NString() = default;
    NString(const NString& other) = default;
    NString& operator=(const NString& other) = default;
    ~NString() override = default;

    // A character literal: the interned string for it.
    template <size_t N> NString(const char (&literal)[N]) { *this = GetLiteral(literal, N - 1); }

    // Text in a buffer, taken as zero-terminated UTF-8 and copied.
    template <size_t N> NString(char (&text)[N]) : NString(text, NIndex(strnlen(text, N)), kNStringEncodingUTF8) {}
    template <typename T, typename = std::enable_if_t<std::is_convertible_v<T, const char*> &&
                                                      !std::is_array_v<std::remove_reference_t<T>>>>
    NString(T&& text) : NString(static_cast<const char*>(text), -1, kNStringEncodingUTF8)
    {
    }

    // size bytes in the encoding; a size of -1 means zero-terminated (the
    // terminator has the encoding's code-unit width). A null pointer, or text
    // that does not convert, gives an empty string.
    NString(const void* bytes, NIndex size, NStringEncoding encoding);
    NString(const NData& data, NStringEncoding encoding);

    // One byte taken as UTF-8 (so 0x80 and above give an empty string).
    explicit NString(char c);

    // Characters (code points) before the first zero character.
    NIndex GetSize() const override { return Get().size; }

    // Zero-terminated UTF-8 / native UTF-16. The pointer stays valid while
    // the string object is neither changed nor destroyed.
    const char* GetUTF8() const;
    const char16_t* GetUTF16() const;

    // The text in an encoding, with a byte-order mark and a terminator when
    // asked. Encodings 8 to 11 cannot be written and give empty data.
    NData GetData(NStringEncoding encoding, NStringRendering flags = 0) const;

    // Replaces the text; on failure the text is unchanged and the
    // converter's status is returned.
    NStatus SetData(const NData& data, NStringEncoding encoding);

    // A parser over the stored text.
    NUnicodeParser GetParser() const;

    // The stored encoding that data in an encoding takes: UTF-8 when it is
    // pure ASCII, else UTF-16.
    static NStringEncoding GetStorageEncoding(const NData& data, NStringEncoding encoding);
    static NStringEncoding GetStorageEncoding(const uint8_t* bytes, NIndex size, NStringEncoding encoding);

    // The encoding the body holds.
    NStringEncoding GetStoredEncoding() const { return Get().encoding; }

    // The stored code units without the terminator.
    const uint8_t* GetStoredBytes() const { return Get().data.GetBytes(0); }
    NIndex GetStoredSize() const;

    // The interned string for a literal's address (size bytes of UTF-8).
    static NString GetLiteral(const char* literal, NIndex size);

    NHashCode CalculateHash() const override;

    // Code-point order.
    NComparison Compare(const NString& other) const override;

    // Quick equality: same body or equal stored text.
    bool operator==(const NString& other) const;
    bool operator!=(const NString& other) const { return !(*this == other); }

protected:
    const NStringValue& GetNullValue() const override;

    // Called after every edit of the body: recounts when asked, clears the
    // cached hash and drops the converted form.
    void ValueChanged(bool recount = true);

    NStringValue& GetMutableValue() { return GetMutable(); }

private:
    const NData* GetConverted(NStringEncoding encoding) const;
};

// Hash functor for unordered containers.
struct NStringHash
{
    size_t operator()(const NString& s) const { return s.GetHash(); }
};
