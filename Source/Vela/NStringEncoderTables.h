// The 8-bit character set tables of NStringEncoder.
#pragma once

extern const char16_t kNEncodingTableASCII[256];
extern const char16_t kNEncodingTableMacRoman[256];
extern const char16_t kNEncodingTableISOLatin1[256];
extern const char16_t kNEncodingTableWindowsLatin1[256];
