// Property lists: dictionaries to and from the XML property list (version
// 1.0), and read from the binary form that begins with "bplist00". Malformed
// input gives an empty dictionary or empty values, never a failure.
#pragma once

#include "NData.h"
#include "NDictionary.h"
#include "NFile.h"
#include "NString.h"

using NPropertyListFormat = int32_t;
inline constexpr NPropertyListFormat kNPropertyListUnknown = 0;
inline constexpr NPropertyListFormat kNPropertyListXML = 1;
inline constexpr NPropertyListFormat kNPropertyListBinary = 2;

class NPropertyList
{
public:
    NPropertyList() = default;
    virtual ~NPropertyList() = default;

    // 1 for data beginning "<?xml ", 2 for "bplist00", else 0.
    NPropertyListFormat GetFormat(const NData& data) const;

    NDictionary DecodeDictionary(const NData& data) const;
    NDictionary DecodeString(const NString& text) const;
    NDictionary DecodeFile(const NFile& file) const;

    // The XML document; empty data for any other format.
    NData EncodeDictionary(const NDictionary& dictionary,
                           NPropertyListFormat format = kNPropertyListXML) const;
    NString EncodeString(const NDictionary& dictionary) const;
    NStatus EncodeFile(const NFile& file, const NDictionary& dictionary,
                       NPropertyListFormat format = kNPropertyListXML) const;

private:
    NDictionary DecodeXML(const NData& data) const;
    NDictionary DecodeBinary(const NData& data) const;
};
