// The framework's text value: a copy-on-write handle over a shared body that
// holds Unicode text as UTF-8 when it is pure ASCII, otherwise as native
// UTF-16. Strings made from character literals are interned, so constant keys
// share one body each and carry a ready hash.
#pragma once

#include "NComparable.h"
#include "NContainer.h"
#include "NEncodable.h"
#include "NData.h"
#include "NHashable.h"
#include "NSharedValue.h"
#include "NStringEncoding.h"
#include "NUnicodeParser.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

class NFormatArgument;
class NString;
using NStringList = std::vector<NString>;
using NRangeList = std::vector<NRange>;

// The empty argument slot of NString::Format and NStringFormatter::Format.
extern const NFormatArgument kNFormatArgumentNone;

// Flags of comparison and search.
using NStringFlags = uint32_t;
inline constexpr NStringFlags kNStringNone = 0;
inline constexpr NStringFlags kNStringNoCase = 1;    // A to Z equal a to z (nothing else folds)
inline constexpr NStringFlags kNStringBackwards = 2; // search from the end: the last match
inline constexpr NStringFlags kNStringNumeric = 4;   // comparison: digit runs compare by value
inline constexpr NStringFlags kNStringPattern = 8;   // search: the pattern is a regular expression

// Flags of NString::Transform, applied in this order.
using NStringTransform = uint32_t;
inline constexpr NStringTransform kNStringToLower = 1;
inline constexpr NStringTransform kNStringToUpper = 2;
inline constexpr NStringTransform kNStringCapitalizeWords = 4;
inline constexpr NStringTransform kNStringCapitalizeSentences = 8;
inline constexpr NStringTransform kNStringFoldAccents = 0x10;

// The white-space pattern of splitting and trimming.
inline constexpr char kNStringWhitespace[] = "\\s";

// Flags of NString::GetData.
using NStringRendering = uint32_t;
inline constexpr NStringRendering kNStringIncludeTerminator = 1;
inline constexpr NStringRendering kNStringIncludeByteOrderMark = 2;

// The code units of a string body. Short text is held in the object itself,
// so its body takes one allocation; longer text in shared data.
class NStringUnits
{
public:
    // Bytes the object holds itself, the terminator included.
    static constexpr size_t kInlineBytes = sizeof(NData);

    NStringUnits() noexcept : mInlineSize(0), mInline(true) {}
    NStringUnits(const NStringUnits& other);
    NStringUnits& operator=(const NStringUnits& other);
    // Shares the data's bytes.
    NStringUnits& operator=(const NData& data);
    ~NStringUnits() { Destroy(); }

    bool IsInline() const { return mInline; }

    NIndex GetSize() const { return mInline ? NIndex(mInlineSize) : mData.GetSize(); }

    // The byte at the offset; null when there are no bytes or the offset lies
    // outside them.
    const uint8_t* GetBytes(NIndex offset = 0) const
    {
        if (!mInline)
            return mData.GetBytes(offset);
        return offset >= 0 && offset < NIndex(mInlineSize) ? mBytes + offset : nullptr;
    }

    // Makes the units the count bytes and one zero byte, held in the object
    // (count below kInlineBytes). The bytes may lie in these units.
    void SetInline(const void* bytes, size_t count);

    // The units as data; held bytes are referred to, so the data must not
    // outlive this object or its next change.
    NData GetData() const { return mInline ? NData(NIndex(mInlineSize), mBytes, false) : mData; }

    // The units as data of their own (held bytes are copied).
    NData GetSharableData() const { return mInline ? NData(NIndex(mInlineSize), mBytes, true) : mData; }

    // The units as data to change in place; held bytes move into it first.
    NData& GetMutableData();

private:
    void Destroy()
    {
        if (!mInline)
            mData.~NData();
    }

    union
    {
        NData mData;
        uint8_t mBytes[kInlineBytes];
    };
    uint8_t mInlineSize;
    bool mInline;
};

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
    // Short ASCII text is held in the units themselves; such bytes never
    // leave the body: they are copied when handed out.
    NStringUnits data;

    static constexpr size_t kInlineBytes = NStringUnits::kInlineBytes;

    bool IsInline() const { return data.IsInline(); }

    // The data, as a copy of its own when it is held in the body.
    NData GetSharableData() const { return data.GetSharableData(); }

    // The text converted to the other stored encoding, built on first request
    // and published once, so constants can be read from several threads. It
    // belongs to this body alone: copies and edits drop it.
    mutable std::atomic<NData*> converted{nullptr};

    void ClearConverted();
};

class NString : public NContainer,
                public NHashable,
                public NComparable<NString>,
                public NSharedValue<NStringValue>,
                public NEncodable
{
public:
    // Archiving: the class registers itself once under its name.
    void EncodeSelf(NEncoder& encoder) const override;
    void DecodeSelf(NEncoder& encoder) override;
    static bool RegisterClass();

    NString() = default;
    NString(const NString& other) = default;
    NString& operator=(const NString& other) = default;
    // A move leaves the other empty.
    NString(NString&& other) noexcept
        : NContainer(other),
          NHashable(other), NComparable<NString>(other), NSharedValue<NStringValue>(std::move(other)),
          NEncodable(other)
    {
        other.ClearHash();
    }
    NString& operator=(NString&& other) noexcept
    {
        if (this != &other)
        {
            NHashable::operator=(other);
            NSharedValue<NStringValue>::operator=(std::move(other));
            other.ClearHash();
        }
        return *this;
    }
    ~NString() override = default;

    // A character literal: the interned string for it.
    template <size_t N> NString(const char (&literal)[N]) { AssignLiteral(literal, N - 1); }

    // Text in a buffer, taken as zero-terminated UTF-8 and copied.
    template <size_t N>
    NString(char (&text)[N]) : NString(text, NIndex(strnlen(text, N)), kNStringEncodingUTF8)
    {
    }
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

    // Code-point order: CompareCharacters with no flags.
    NComparison Compare(const NString& other) const override;

    // Equality with no flags: same body or equal text.
    bool operator==(const NString& other) const;
    bool operator!=(const NString& other) const { return !(*this == other); }

    // Comparison -------------------------------------------------------------

    // -1, 0 or 1. kNStringNoCase folds A to Z only; kNStringNumeric compares
    // runs of decimal digits by value, however long they are.
    NComparison CompareCharacters(const NString& other, NStringFlags flags = kNStringNone) const;
    bool IsEqual(const NString& other, NStringFlags flags = kNStringNone) const;

    // Search -----------------------------------------------------------------
    // Positions are character indices. A pattern (kNStringPattern) is a PCRE2
    // regular expression in UTF mode, multi-line and dot-all; one that does
    // not compile finds nothing. An empty pattern finds nothing.

    // The first match (the last with kNStringBackwards), or kNRangeNone.
    NRange Find(const NString& pattern, NStringFlags flags = kNStringNone,
                const NRange& range = kNRangeAll) const;

    // Every match, in order (reversed with kNStringBackwards). A pattern with
    // capture groups gives, for each match, the whole match then one range per
    // group (kNRangeNone for a group that took no part).
    NRangeList FindAll(const NString& pattern, NStringFlags flags = kNStringNone,
                       const NRange& range = kNRangeAll) const;

    bool Contains(const NString& pattern, NStringFlags flags = kNStringNone) const;

    // Replaces the first match (the last with kNStringBackwards); true when
    // there was one.
    bool Replace(const NString& pattern, const NString& replacement, NStringFlags flags = kNStringNone,
                 const NRange& range = kNRangeAll);

    // Replaces every match; returns the number of matches replaced.
    NIndex ReplaceAll(const NString& pattern, const NString& replacement, NStringFlags flags = kNStringNone,
                      const NRange& range = kNRangeAll);

    // Replaces the characters of the range.
    void ReplaceRange(const NRange& range, const NString& replacement);

    // Prefix and suffix tests. kNStringNoCase compares without case; with
    // kNStringPattern the text is a pattern anchored at the start (or end) of
    // the whole string, never of a line.
    bool StartsWith(const NString& text, NStringFlags flags = kNStringNone) const;
    bool EndsWith(const NString& text, NStringFlags flags = kNStringNone) const;

    // Splitting and joining --------------------------------------------------

    // The pieces between the separator's matches, dropping one empty piece at
    // each end. kNStringWhitespace splits at runs of white space; a
    // one-character separator is always literal.
    NStringList Split(const NString& separator, NStringFlags flags = kNStringNone) const;

    // The pieces with the separator between them; with skipEmpty, empty pieces
    // are left out (and get no separator).
    static NString Join(const NStringList& pieces, const NString& separator, bool skipEmpty = false);

    // Trimming (in place) ----------------------------------------------------
    // Whitespace trims every white-space character; any other pattern removes
    // one occurrence at the end concerned.
    void TrimLeft(const NString& pattern = kNStringWhitespace, NStringFlags flags = kNStringNone);
    void TrimRight(const NString& pattern = kNStringWhitespace, NStringFlags flags = kNStringNone);
    void Trim(const NString& pattern = kNStringWhitespace, NStringFlags flags = kNStringNone);
    void TrimWhitespace(bool atStart = true, bool atEnd = true);

    // Transforms -------------------------------------------------------------
    // Case changes touch ASCII letters only.
    void Transform(NStringTransform flags, const NRange& range = kNRangeAll);
    NString GetLower() const;
    NString GetUpper() const;

    // Substrings -------------------------------------------------------------
    NString GetString(const NRange& range) const;
    NString GetString(NIndex from) const;
    NString GetLeft(NIndex count) const;
    NString GetRight(NIndex count) const;

    // Editing ----------------------------------------------------------------
    void Append(const NString& other);
    NString operator+(const NString& other) const;
    NString& operator+=(const NString& other)
    {
        Append(other);
        return *this;
    }
    void Remove(const NRange& range);
    void RemoveLeft(NIndex count);
    void RemoveRight(NIndex count);

    // Formatting -------------------------------------------------------------
    // Assigns the text formatted from printf conversions plus "%@" (any
    // framework value through its description) and positional arguments
    // ("%2$@"). Widths follow the designed platform: no modifier or "l" is
    // 32-bit, "ll" or "I64" 64-bit. Numbers use the C locale.
    NString& Format(const NString& format, const NFormatArgument& arg1 = kNFormatArgumentNone,
                    const NFormatArgument& arg2 = kNFormatArgumentNone,
                    const NFormatArgument& arg3 = kNFormatArgumentNone,
                    const NFormatArgument& arg4 = kNFormatArgumentNone,
                    const NFormatArgument& arg5 = kNFormatArgumentNone,
                    const NFormatArgument& arg6 = kNFormatArgumentNone,
                    const NFormatArgument& arg7 = kNFormatArgumentNone,
                    const NFormatArgument& arg8 = kNFormatArgumentNone,
                    const NFormatArgument& arg9 = kNFormatArgumentNone,
                    const NFormatArgument& arg10 = kNFormatArgumentNone,
                    const NFormatArgument& arg11 = kNFormatArgumentNone,
                    const NFormatArgument& arg12 = kNFormatArgumentNone,
                    const NFormatArgument& arg13 = kNFormatArgumentNone,
                    const NFormatArgument& arg14 = kNFormatArgumentNone,
                    const NFormatArgument& arg15 = kNFormatArgumentNone);

    // The text as UTF-8 bytes and their count (no terminator); for UTF-8
    // storage it points into the body.
    const char* GetUTF8(size_t* size) const;

protected:
    const NStringValue& GetNullValue() const override;

    // Called after every edit of the body: recounts when asked, clears the
    // cached hash and drops the converted form.
    void ValueChanged(bool recount = true);

    NStringValue& GetMutableValue() { return GetMutable(); }

private:
    const NData* GetConverted(NStringEncoding encoding) const;

    // The interned string from the process-wide table.
    static NString GetSharedLiteral(const char* literal, NIndex size);

    // Makes this the interned string for a literal's address.
    void AssignLiteral(const char* literal, NIndex size);

    // Replaces the text with UTF-8 bytes.
    void AssignUTF8(const char* bytes, size_t size);
};

// Hash functor for unordered containers.
struct NStringHash
{
    size_t operator()(const NString& s) const { return s.GetHash(); }
};

#include "NFormatArgument.h"
