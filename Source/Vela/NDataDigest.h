// Checksums and digests of data, and the MD5 and SHA byte-buffer functions
// beneath them (RFC 1321, FIPS 180-4).
#pragma once

#include "NData.h"
#include "NString.h"

#include <cstddef>
#include <cstdint>

// An MD5 digest in its standard byte order.
struct NDigestMD5
{
    uint8_t bytes[16] = {};

    bool operator==(const NDigestMD5& other) const = default;
};

// A SHA-1 digest in its standard byte order.
struct NDigestSHA1
{
    uint8_t bytes[20] = {};

    bool operator==(const NDigestSHA1& other) const = default;
};

class NDataDigest
{
public:
    virtual ~NDataDigest() = default;

    // One's-complement sum of the big-endian 16-bit words (an odd last byte
    // is added as a low byte), folded to 16 bits and complemented; 0 for
    // empty data.
    uint32_t GetWordSum(const NData& data) const;

    // Bernstein's hash: 5381, then hash * 33 + byte; 0 for empty data.
    uint32_t GetDJBHash(const NData& data) const;

    // zlib's Adler-32 of the bytes started from the seed (the NData hash
    // passes 0); empty data gives the seed.
    uint32_t GetAdler32(const NData& data, uint32_t seed = 0) const;

    // The digests of the bytes; empty data gives the digest of no input.
    NDigestMD5 GetMD5(const NData& data) const;
    NDigestSHA1 GetSHA1(const NData& data) const;

    // Lower-case hexadecimal text: 8 digits for a checksum, 32 for MD5 and
    // 40 for SHA-1, the digest bytes in order.
    NString GetString(uint32_t value) const;
    NString GetString(const NDigestMD5& digest) const;
    NString GetString(const NDigestSHA1& digest) const;
};

// Byte-buffer functions. A context belongs to one caller; Final and End
// write the digest and wipe the context. End writes the digest as lower-case
// hex with a terminating zero into text (2 * digest size + 1 bytes) and
// returns a pointer to that zero; with no text it only wipes the context.
// Data is Init, Update and End in one call.

inline constexpr size_t kMD5DigestSize = 16;
inline constexpr size_t kSHA1DigestSize = 20;
inline constexpr size_t kSHA224DigestSize = 28;
inline constexpr size_t kSHA256DigestSize = 32;
inline constexpr size_t kSHA384DigestSize = 48;
inline constexpr size_t kSHA512DigestSize = 64;

struct NMD5Context
{
    uint32_t state[4];
    uint64_t bitCount;
    uint8_t buffer[64];
};

struct NSHA1Context
{
    uint32_t state[5];
    uint64_t bitCount;
    uint8_t buffer[64];
};

// SHA-224 and SHA-256.
struct NSHA256Context
{
    uint32_t state[8];
    uint64_t bitCount;
    uint8_t buffer[64];
};

// SHA-384 and SHA-512; the bit count is 128-bit (high word first).
struct NSHA512Context
{
    uint64_t state[8];
    uint64_t bitCount[2];
    uint8_t buffer[128];
};

void MD5Init(NMD5Context* context);
void MD5Update(NMD5Context* context, const uint8_t* bytes, size_t length);
void MD5Final(uint8_t digest[kMD5DigestSize], NMD5Context* context);

void SHA1Init(NSHA1Context* context);
void SHA1Update(NSHA1Context* context, const uint8_t* bytes, size_t length);
void SHA1Final(uint8_t digest[kSHA1DigestSize], NSHA1Context* context);
char* SHA1End(NSHA1Context* context, char* text);
char* SHA1Data(const uint8_t* bytes, size_t length, char* text);

void SHA224Init(NSHA256Context* context);
void SHA224Update(NSHA256Context* context, const uint8_t* bytes, size_t length);
void SHA224Final(uint8_t digest[kSHA224DigestSize], NSHA256Context* context);
char* SHA224End(NSHA256Context* context, char* text);
char* SHA224Data(const uint8_t* bytes, size_t length, char* text);

void SHA256Init(NSHA256Context* context);
void SHA256Update(NSHA256Context* context, const uint8_t* bytes, size_t length);
void SHA256Final(uint8_t digest[kSHA256DigestSize], NSHA256Context* context);
char* SHA256End(NSHA256Context* context, char* text);
char* SHA256Data(const uint8_t* bytes, size_t length, char* text);

void SHA384Init(NSHA512Context* context);
void SHA384Update(NSHA512Context* context, const uint8_t* bytes, size_t length);
void SHA384Final(uint8_t digest[kSHA384DigestSize], NSHA512Context* context);
char* SHA384End(NSHA512Context* context, char* text);
char* SHA384Data(const uint8_t* bytes, size_t length, char* text);

void SHA512Init(NSHA512Context* context);
void SHA512Update(NSHA512Context* context, const uint8_t* bytes, size_t length);
void SHA512Final(uint8_t digest[kSHA512DigestSize], NSHA512Context* context);
char* SHA512End(NSHA512Context* context, char* text);
char* SHA512Data(const uint8_t* bytes, size_t length, char* text);
