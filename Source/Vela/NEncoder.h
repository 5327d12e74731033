// Object archives: any registered framework value held in an NVariant, as an
// XML document or as a compressed binary block, and back.
//
// The XML form is an "encoder" element of version "1.0" holding one
// "object" element keyed "root"; every value is one element whose name gives
// its kind ("bool", "number", "string", "data", "object") and whose "key"
// attribute gives its key. The binary form is "NeNc0001", the length of the
// XML form as a big-endian 32-bit number, then the XML form as one zlib
// stream.
//
// Classes take part through a process-wide registry of class names, each
// with three functions: recognise a variant, write it, read it. The
// framework's own classes are registered before the registry is first used.
//
// Archives from outside are read defensively: a declared size above
// kNEncoderMaxSize or objects nested deeper than kNEncoderMaxDepth make the
// whole archive unreadable.
#pragma once

#include "NData.h"
#include "NNumber.h"
#include "NString.h"
#include "NUncopyable.h"
#include "NVariant.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class NXMLNode;

using NEncoderValueKind = int32_t;
inline constexpr NEncoderValueKind kNEncoderValueNone = 0;
inline constexpr NEncoderValueKind kNEncoderValueBoolean = 1;
inline constexpr NEncoderValueKind kNEncoderValueNumber = 2;
inline constexpr NEncoderValueKind kNEncoderValueString = 3;
inline constexpr NEncoderValueKind kNEncoderValueData = 4;
inline constexpr NEncoderValueKind kNEncoderValueObject = 5;

using NEncoderFormat = int32_t;
inline constexpr NEncoderFormat kNEncoderFormatNone = 0;
inline constexpr NEncoderFormat kNEncoderFormatXML = 1;
inline constexpr NEncoderFormat kNEncoderFormatBinary = 2;

// The largest uncompressed size a binary archive may declare.
inline constexpr uint32_t kNEncoderMaxSize = 64 * 1024 * 1024;

// The deepest nesting of objects an archive may have.
inline constexpr int32_t kNEncoderMaxDepth = 256;

using NEncoderCanEncodeFunctor = std::function<bool(const NVariant& value)>;
using NEncoderEncodeFunctor = std::function<void(NEncoder& encoder, const NVariant& value)>;
using NEncoderDecodeFunctor = std::function<NVariant(NEncoder& encoder)>;

// One registered class.
struct NEncoderClassInfo
{
    NEncoderCanEncodeFunctor canEncode;
    NEncoderEncodeFunctor encode;
    NEncoderDecodeFunctor decode;
};

class NEncoder : public NUncopyable
{
public:
    NEncoder() = default;
    ~NEncoder() override;

    // Whole archives ----------------------------------------------------------

    // The archive of the value; empty when no class, or more than one,
    // recognises it, or for an unknown format.
    NData Archive(const NVariant& value, NEncoderFormat format = kNEncoderFormatBinary);

    // The archived value; empty for data that is not a readable archive.
    NVariant Unarchive(const NData& data);

    // 1 for data beginning "<?xml ", 2 for data beginning "NeNc0001", else 0.
    static NEncoderFormat GetFormat(const NData& data);

    // Registry -----------------------------------------------------------------

    // Stores the class under its name, replacing an earlier registration.
    static void RegisterClass(const NString& className, const NEncoderClassInfo& info);
    static bool IsRegistered(const NString& className);

    // Some registered class recognises the value.
    static bool CanEncode(const NVariant& value);

    // Writing (inside Archive and the registered write functions) --------------

    void EncodeBoolean(const NString& key, bool value);
    void EncodeNumber(const NString& key, const NNumber& value);
    void EncodeData(const NString& key, const NData& value);
    void EncodeString(const NString& key, const NString& value);

    // One "object" element for each registered class that recognises it.
    void EncodeObject(const NString& key, const NVariant& value);

    // An element of an array or a dictionary: a bool, a number, a string,
    // data or a registered object, by the first that applies; a value of any
    // other type is left out.
    void EncodeVariant(const NString& key, const NVariant& value);

    // Reading (inside Unarchive and the registered read functions) -------------
    // A missing key reads as false, the number of empty text, empty data, an
    // empty string or an empty variant.

    // The keys of the current element's children, in document order.
    NStringList GetKeys() const;
    NEncoderValueKind GetValueKind(const NString& key) const;

    // True when the contents are exactly "true".
    bool DecodeBoolean(const NString& key) const;
    NNumber DecodeNumber(const NString& key) const;
    NData DecodeData(const NString& key) const;
    NString DecodeString(const NString& key) const;

    // The object stored under the key, read by its class.
    NVariant DecodeValue(const NString& key);

    // The value stored under the key by EncodeVariant: a bool, an NNumber, a
    // string, data or an object; empty for any other element.
    NVariant DecodeVariant(const NString& key);

    // The functions of a class T that holds its own value in a variant and
    // derives from NEncodable: recognise T, write it with EncodeSelf, read a
    // default T with DecodeSelf.
    template <typename T> static NEncoderClassInfo MakeClassInfo()
    {
        NEncoderClassInfo info;
        info.canEncode = [](const NVariant& value) { return value.IsType<T>(); };
        info.encode = [](NEncoder& encoder, const NVariant& value)
        {
            if (const T* held = value.GetValue<T>())
                held->EncodeSelf(encoder);
        };
        info.decode = [](NEncoder& encoder)
        {
            T result;
            result.DecodeSelf(encoder);
            return NVariant(result);
        };
        return info;
    }

private:
    NXMLNode* GetCurrent() const;
    NXMLNode* AddElement(const NString& name, const NString& key, const NString& contents);
    const NXMLNode* FindChild(const NString& key) const;
    NString GetContents(const NString& key) const;

    NData EncodeXML(NXMLNode* object) const;
    NData EncodeBinary(NXMLNode* object) const;
    NXMLNode* DecodeXML(const NData& data) const;
    NXMLNode* DecodeBinary(const NData& data) const;

    int32_t mMode = 0;
    NXMLNode* mRoot = nullptr;
    mutable std::vector<NXMLNode*> mOpen;

    // While reading: the first child index of each key, per element.
    mutable std::unordered_map<const NXMLNode*, std::unordered_map<NString, size_t, NStringHash>> mKeyIndex;
    mutable int32_t mDepth = 0;
    mutable bool mFailed = false;
};
