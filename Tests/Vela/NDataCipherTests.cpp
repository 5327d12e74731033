#include "NDataCipher.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
NData FromHex(const std::string& hex)
{
    NData data;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
    {
        uint8_t byte = uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16));
        data.AppendBytes(1, &byte);
    }
    return data;
}

// Reverses the bytes of each 4-byte half, turning a standard big-endian
// Blowfish block into the little-endian form and back.
NData SwapHalves(const NData& data)
{
    NData swapped(data.GetSize(), data.GetBytes(0));
    uint8_t* p = swapped.GetMutableBytes(0);
    for (NIndex n = 0; n + 4 <= swapped.GetSize(); n += 4)
    {
        std::swap(p[n], p[n + 3]);
        std::swap(p[n + 1], p[n + 2]);
    }
    return swapped;
}

NDataCipher CipherWithKey(const NData& key)
{
    NDataCipher cipher;
    cipher.SetKey(key);
    return cipher;
}
} // namespace

TEST(NDataCipher, BlowfishMatchesPublishedVectorsWithLittleEndianHalves)
{
    // Eric Young's Blowfish ECB table (big-endian halves).
    const char* cases[][3] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    };
    for (const auto& c : cases)
    {
        NDataCipher cipher = CipherWithKey(FromHex(c[0]));
        NData plain = FromHex(c[1]), expected = FromHex(c[2]);

        // The format reads each half little-endian: swapping the bytes of each
        // half around the standard cipher gives our blocks.
        EXPECT_EQ(cipher.Encrypt(SwapHalves(plain), kNCipherBlowfish), SwapHalves(expected)) << c[0];
        EXPECT_EQ(cipher.Decrypt(SwapHalves(expected), kNCipherBlowfish), SwapHalves(plain)) << c[0];

        // The plain functions take the halves as words.
        NBlowfishContext context;
        NData key = cipher.GetKey();
        BlowfishInit(&context, key.GetBytes(0), 8);
        const uint8_t* p = plain.GetBytes(0);
        uint32_t left = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        uint32_t right = (uint32_t(p[4]) << 24) | (uint32_t(p[5]) << 16) | (uint32_t(p[6]) << 8) | p[7];
        BlowfishEncrypt(&context, &left, &right);
        const uint8_t* e = expected.GetBytes(0);
        EXPECT_EQ(left, (uint32_t(e[0]) << 24) | (uint32_t(e[1]) << 16) | (uint32_t(e[2]) << 8) | e[3]);
        BlowfishDecrypt(&context, &left, &right);
        EXPECT_EQ(left >> 24, p[0]);
    }
}

TEST(NDataCipher, DESAndTripleDESKnownAnswers)
{
    NDataCipher des = CipherWithKey(FromHex("0123456789ABCDEF"));
    NData text(24, "Now is the time for all ");
    NData expected = FromHex("3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53");
    EXPECT_EQ(des.Encrypt(text, kNCipherDES), expected);
    EXPECT_EQ(des.Decrypt(expected, kNCipherDES), text);

    NDataCipher classic = CipherWithKey(FromHex("133457799BBCDFF1"));
    EXPECT_EQ(classic.Encrypt(FromHex("0123456789ABCDEF"), kNCipherDES), FromHex("85E813540F0AB405"));

    // The triple-DES example of NIST SP 800-67.
    NDataCipher tdes = CipherWithKey(FromHex("0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123"));
    NData quick(24, "The qufck brown fox jump");
    NData quickCipher = FromHex("A826FD8CE53B855FCCE21C8112256FE668D5C05DD9B6B900");
    EXPECT_EQ(tdes.Encrypt(quick, kNCipherTripleDES), quickCipher);
    EXPECT_EQ(tdes.Decrypt(quickCipher, kNCipherTripleDES), quick);

    // K1 = K2 = K3 is single DES.
    NDataCipher same = CipherWithKey(FromHex("0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF"));
    EXPECT_EQ(same.Encrypt(text, kNCipherTripleDES), expected);

    // A short key is padded with zeros.
    NDataCipher shortKey = CipherWithKey(FromHex("0123"));
    NDataCipher padded = CipherWithKey(FromHex("0123000000000000"));
    EXPECT_EQ(shortKey.Encrypt(text, kNCipherDES), padded.Encrypt(text, kNCipherDES));
}

TEST(NDataCipher, LengthsKeysAndKinds)
{
    NDataCipher cipher = CipherWithKey(NData(5, "hello"));
    NData twelve(12, "abcdefghijkl");

    // DES leaves the bytes after the last whole block as they are.
    NData des = cipher.Encrypt(twelve, kNCipherDES);
    ASSERT_EQ(des.GetSize(), 12);
    EXPECT_NE(memcmp(des.GetBytes(0), twelve.GetBytes(0), 8), 0);
    EXPECT_EQ(memcmp(des.GetBytes(8), "ijkl", 4), 0);
    EXPECT_EQ(cipher.Decrypt(des, kNCipherDES), twelve);

    // Blowfish takes whole blocks only.
    EXPECT_TRUE(cipher.Encrypt(twelve, kNCipherBlowfish).IsEmpty());
    EXPECT_TRUE(cipher.Encrypt(NData(), kNCipherBlowfish).IsEmpty());

    NData sixteen(16, "0123456789abcdef");
    for (NDataCipherKind kind : {kNCipherBlowfish, kNCipherDES, kNCipherTripleDES, kNCipherNull})
    {
        NData encrypted = cipher.Encrypt(sixteen, kind);
        EXPECT_EQ(encrypted.GetSize(), 16);
        EXPECT_EQ(encrypted == sixteen, kind == kNCipherNull);
        EXPECT_EQ(cipher.Decrypt(encrypted, kind), sixteen);

        // No key, no result, whatever the kind.
        EXPECT_TRUE(NDataCipher().Encrypt(sixteen, kind).IsEmpty());
    }
    EXPECT_TRUE(cipher.Encrypt(sixteen, 'what').IsEmpty());

    // The key is a private copy.
    NData key(3, "abc");
    cipher.SetKey(key);
    key.GetMutableBytes(0)[0] = 'x';
    EXPECT_EQ(cipher.GetKey(), NData(3, "abc"));
}
