// Shared string constants of the framework: type identifiers, number texts,
// bundle and request keys, the archive key and separators. They are built
// from literals, so every copy shares the interned text of its literal.
#pragma once

#include "NString.h"

inline const NString kNStringEmpty = "";

// Type identifiers.
inline const NString kNUTTypeItem = "public.item";
inline const NString kNUTTypeContent = "public.content";
inline const NString kNUTTypeDiskImage = "public.disk-image";
inline const NString kNUTTypeData = "public.data";
inline const NString kNUTTypeText = "public.text";
inline const NString kNUTTypeImage = "public.image";
inline const NString kNUTTypeGIF = "public.gif";
inline const NString kNUTTypeJPEG = "public.jpeg";
inline const NString kNUTTypePNG = "public.png";
inline const NString kNUTTypeTIFF = "public.tiff";
inline const NString kNUTTypeSVG = "public.svg";
inline const NString kNUTTypeXML = "public.xml";
inline const NString kNUTTypeGPX = "public.gpx";
inline const NString kNUTTypeKML = "public.kml";
inline const NString kNUTTypeKMZ = "public.kmz";
inline const NString kNUTTypeCSV = "public.csv";
inline const NString kNUTTypeUDIF = "com.apple.disk-image-udif";
inline const NString kNUTTypeISO = "public.iso-image";

// Texts of numbers that are not finite.
inline const NString kNStringInfinityNeg = "-infinity";
inline const NString kNStringInfinityPos = "+infinity";
inline const NString kNStringNaN = "nan";

// Bundle keys.
inline const NString kNBundleExecutableKey = "CFBundleExecutable";
inline const NString kNBundleIdentifierKey = "CFBundleIdentifier";
inline const NString kNBundleVersionKey = "CFBundleVersion";
inline const NString kNBundleNameKey = "CFBundleName";

// Request keys.
inline const NString kNURLHeaderUserAgentKey = "User-Agent";
inline const NString kNURLRequestBodyKey = "http*body";
inline const NString kNURLRequestUserKey = "*user*";

// The key under which single-value archives store their value.
inline const NString kNEncoderValueKey = "value";

// Separators.
inline const NString kNStringColon = ":";
inline const NString kNStringComma = ",";
inline const NString kNStringEquals = "=";
inline const NString kNStringDash = "-";
inline const NString kNStringBar = "|";
inline const NString kNStringQuoteDouble = "\"";
inline const NString kNStringQuoteSingle = "'";
inline const NString kNStringSemicolon = ";";
inline const NString kNStringSpace = " ";
inline const NString kNStringNewline = "\n";
inline const NString kNStringReturn = "\r";
inline const NString kNStringReturnNewline = "\r\n";
