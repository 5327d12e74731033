// Enciphers and deciphers data in 8-byte blocks, electronic-codebook mode,
// without IV, padding or authentication. This reads and writes legacy
// protected file headers; it is not a way to keep secrets.
#pragma once

#include "NData.h"

#include <cstddef>
#include <cstdint>

using NDataCipherKind = NOSType;

inline constexpr NDataCipherKind kNCipherBlowfish = 0x626C6F66;  // 'blof'
inline constexpr NDataCipherKind kNCipherDES = 0x64657331;       // 'des1'
inline constexpr NDataCipherKind kNCipherTripleDES = 0x64657333; // 'des3'
inline constexpr NDataCipherKind kNCipherNull = 0x6E756C6C;      // 'null'

class NDataCipher
{
public:
    NDataCipher() = default;
    virtual ~NDataCipher();

    NData GetKey() const;
    void SetKey(const NData& key);

    // The enciphered or deciphered copy of the data, the same length. Empty
    // when the key is empty, the kind is unknown, or Blowfish is given a
    // length that is not a multiple of 8. DES leaves bytes after the last
    // whole block as they are.
    NData Encrypt(const NData& data, NDataCipherKind kind) const;
    NData Decrypt(const NData& data, NDataCipherKind kind) const;

private:
    NData Transform(const NData& data, NDataCipherKind kind, bool encrypt) const;

    NData mKey;
};

// Blowfish with 16 rounds on one block given as its two 32-bit halves.
struct NBlowfishContext
{
    uint32_t p[18];
    uint32_t s[4][256];
};

void BlowfishInit(NBlowfishContext* context, const uint8_t* key, size_t keyLength);
void BlowfishEncrypt(const NBlowfishContext* context, uint32_t* left, uint32_t* right);
void BlowfishDecrypt(const NBlowfishContext* context, uint32_t* left, uint32_t* right);

// DES key schedules: 32 words for DES, 96 for triple DES (keys from bytes
// 0-7, 8-15 and 16-23). Keys shorter than needed are padded with zeros;
// parity bits are ignored.
inline constexpr size_t kDESSubkeyWords = 32;
inline constexpr size_t kTripleDESSubkeyWords = 96;

void DESCreateKeys(size_t keyLength, const uint8_t* key, bool triple, uint32_t* subkeys);

// Runs DES or triple DES (encrypt-decrypt-encrypt) over the whole 8-byte
// blocks of the data in place.
void DESCrypt(size_t keyLength, const uint8_t* key, size_t dataLength, uint8_t* data, bool encrypt,
              bool triple);
void DESEncrypt(size_t keyLength, const uint8_t* key, size_t dataLength, uint8_t* data);
void DESDecrypt(size_t keyLength, const uint8_t* key, size_t dataLength, uint8_t* data);
void TripleDESEncrypt(size_t keyLength, const uint8_t* key, size_t dataLength, uint8_t* data);
void TripleDESDecrypt(size_t keyLength, const uint8_t* key, size_t dataLength, uint8_t* data);
