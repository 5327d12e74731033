/*
 * Checks the MD5 and SHA functions, the NDataDigest class on top of them and its simple checksums
 * against known values. Published examples cover whole inputs in one call, while a longer
 * generated pattern is fed in pieces and compared with sums from a fixture file. The context
 * functions depend on order: Init, any number of updates, then Final or End, and a new Init before
 * the context is used again.
 */
#include "NDataDigest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
// Writes the high half of each byte first, so 0x1F becomes "1f" and the text is twice as long as
// the data.
std::string Hex(const uint8_t* bytes, size_t size)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t n = 0; n < size; n++)
    {
        text += kDigits[bytes[n] >> 4];
        text += kDigits[bytes[n] & 15];
    }
    return text;
}

std::string MD5Text(const std::string& input)
{
    NMD5Context context;
    uint8_t digest[kMD5DigestSize];
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const uint8_t*>(input.data()), input.size());
    MD5Final(digest, &context);
    return Hex(digest, sizeof(digest));
}

using DataFunction = char* (*)(const uint8_t*, size_t, char*);

// The function under test writes hex text and returns a pointer to its closing zero, so the length
// is the distance from the start. The 129 characters fit the longest digest, SHA-512: 64 bytes * 2
// + 1.
std::string ShaText(DataFunction function, const std::string& input)
{
    char text[129] = {};
    char* end = function(reinterpret_cast<const uint8_t*>(input.data()), input.size(), text);
    EXPECT_EQ(*end, 0);
    return std::string(text, size_t(end - text));
}

// Has to stay as it is, since the sums in the fixture were made from these bytes. Values wrap at
// 256: for i = 7, 7 * 37 + 11 = 270 is stored as 14.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; i++)
        bytes[i] = uint8_t(i * 37 + 11);
    return bytes;
}
} // namespace

TEST(NDataDigest, MD5MatchesRFC1321Suite)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(MD5Text(input), expected) << '"' << input << '"';
}

TEST(NDataDigest, SHAFamilyMatchesFIPS180Examples)
{
    const std::string abc = "abc";
    // 56 bytes, which fit one 64-byte block but leave too little room for the padding and the
    // 8-byte length, so a second block is needed. The 112-byte text below does the same for the
    // 128-byte blocks of SHA-384 and SHA-512.
    const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    const std::string two1024 =
        "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopq"
        "klmnopqrlmnopqrsmnopqrstnopqrstu";
    const std::string million(1000000, 'a');

    struct Case
    {
        const char* name;
        DataFunction function;
        // A pointer, so that the table does not copy the million-byte string for each algorithm.
        const std::string* input;
        const char* expected;
    };
    const Case cases[] = {
        {"SHA1", SHA1Data, &abc, "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"SHA1", SHA1Data, &two, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"SHA1", SHA1Data, &million, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {"SHA224", SHA224Data, &abc, "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
        {"SHA224", SHA224Data, &two, "75388b16512776cc5dba5da1fd890150b0c6455cb4f58b1952522525"},
        {"SHA224", SHA224Data, &million, "20794655980c91d8bbb4c1ea97618a4bf03f42581948b2ee4ee7ad67"},
        {"SHA256", SHA256Data, &abc, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"SHA256", SHA256Data, &two, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"SHA256", SHA256Data, &million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {"SHA384", SHA384Data, &abc,
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
        {"SHA384", SHA384Data, &two1024,
         "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039"},
        {"SHA384", SHA384Data, &million,
         "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87f3d8985"},
        {"SHA512", SHA512Data, &abc,
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423"
         "643ce80e2a9ac94fa54ca49f"},
        {"SHA512", SHA512Data, &two1024,
         "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329ee"
         "b6dd26545e96e55b874be909"},
        {"SHA512", SHA512Data, &million,
         "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31beb009c5c"
         "2c49aa2e4eadb217ad8cc09b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShaText(c.function, *c.input), c.expected)
            << c.name << " of " << c.input->size() << " bytes";
}

TEST(NDataDigest, PiecewiseUpdatesMatchCoreutilsSums)
{
    // Fed in uneven pieces so that blocks fill across calls and padding
    // lands on every offset.
    std::map<std::string, std::string> expected;
    std::ifstream in(std::string(TW_FIXTURES) + "/Digests/pattern-100003.txt");
    std::string digest, name;
    while (in >> digest >> name)
        expected[name] = digest;
    // The lookups below use operator[], which gives an empty string for a missing name; this check
    // reports an unreadable fixture first.
    ASSERT_EQ(expected.size(), 6u);

    std::vector<uint8_t> bytes = Pattern(100003);
    // Generic in both parameters, so one loop serves each algorithm with its own context type.
    auto feed = [&](auto update, auto* context)
    {
        size_t offset = 0, step = 1;
        while (offset < bytes.size())
        {
            // The last piece is cut to what is left, so the pieces add up to exactly 100003 bytes.
            size_t n = std::min(step, bytes.size() - offset);
            update(context, bytes.data() + offset, n);
            offset += n;
            // The sizes run 1, 4, 13, 40, 121, 113, 89 and so on, and stay between 1 and 251, so
            // some pieces are smaller than a block and others span several.
            step = step * 3 % 251 + 1;
        }
    };

    uint8_t out[64];
    NMD5Context md5;
    MD5Init(&md5);
    feed(MD5Update, &md5);
    MD5Final(out, &md5);
    EXPECT_EQ(Hex(out, 16), expected["md5"]);

    char text[129];
    NSHA1Context sha1;
    SHA1Init(&sha1);
    feed(SHA1Update, &sha1);
    SHA1End(&sha1, text);
    EXPECT_EQ(std::string(text), expected["sha1"]);

    NSHA256Context sha256;
    SHA224Init(&sha256);
    feed(SHA224Update, &sha256);
    SHA224End(&sha256, text);
    EXPECT_EQ(std::string(text), expected["sha224"]);
    // SHA-224 and SHA-256 share a context type but start from different values, so Init has to run
    // again here. The same holds for SHA-384 and SHA-512 below.
    SHA256Init(&sha256);
    feed(SHA256Update, &sha256);
    SHA256End(&sha256, text);
    EXPECT_EQ(std::string(text), expected["sha256"]);

    NSHA512Context sha512;
    SHA384Init(&sha512);
    feed(SHA384Update, &sha512);
    SHA384End(&sha512, text);
    EXPECT_EQ(std::string(text), expected["sha384"]);
    SHA512Init(&sha512);
    feed(SHA512Update, &sha512);
    SHA512End(&sha512, text);
    EXPECT_EQ(std::string(text), expected["sha512"]);

    // End with no text only wipes the context.
    SHA1Init(&sha1);
    EXPECT_EQ(SHA1End(&sha1, nullptr), nullptr);
    // SHA1Init leaves a value other than zero here, so a zero shows that End cleared it.
    EXPECT_EQ(sha1.state[0], 0u);
}

TEST(NDataDigest, DataDigestsAndTheirText)
{
    NDataDigest digest;
    std::vector<uint8_t> bytes = Pattern(100003);
    NData data(NIndex(bytes.size()), bytes.data());
    std::ifstream in(std::string(TW_FIXTURES) + "/Digests/pattern-100003.txt");
    // Takes the first two entries of the fixture by position, so MD5 and SHA-1 must stay at its
    // top in this order.
    std::string md5, sha1, name;
    in >> md5 >> name >> sha1 >> name;

    EXPECT_STREQ(digest.GetString(digest.GetMD5(data)).GetUTF8(), md5.c_str());
    EXPECT_STREQ(digest.GetString(digest.GetSHA1(data)).GetUTF8(), sha1.c_str());

    // Empty data has the true digests of no input, never all zeros, so an
    // empty download cannot match a zero digest.
    EXPECT_STREQ(digest.GetString(digest.GetMD5(NData())).GetUTF8(), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_STREQ(digest.GetString(digest.GetSHA1(NData())).GetUTF8(),
                 "da39a3ee5e6b4b0d3255bfef95601890afd80709");

    // Numbers are padded to eight digits, so leading zeros are kept.
    EXPECT_STREQ(digest.GetString(uint32_t(0x1F)).GetUTF8(), "0000001f");
    EXPECT_STREQ(digest.GetString(uint32_t(0xDEADBEEF)).GetUTF8(), "deadbeef");
}

TEST(NDataDigest, Checksums)
{
    NDataDigest digest;
    // 5381 * 33 + 97 = 177670, where 97 is the letter a. Empty data gives 0 and not the starting
    // value 5381.
    EXPECT_EQ(digest.GetDJBHash(NData(1, "a")), 177670u);
    EXPECT_EQ(digest.GetDJBHash(NData()), 0u);
    // Bytes are added as big-endian pairs and an odd last byte as it is: 0x0102 + 0x03 = 0x0105,
    // then all 32 bits are inverted. Empty data gives 0, without the inversion.
    EXPECT_EQ(digest.GetWordSum(NData(3, "\x01\x02\x03")), 0xFFFFFEFAu);
    EXPECT_EQ(digest.GetWordSum(NData()), 0u);
    // Carries fold back in: 0xFFFF + 0x0002 = 0x10001 -> 0x0002.
    EXPECT_EQ(digest.GetWordSum(NData(4, "\xFF\xFF\x00\x02")), ~uint32_t(0x0002));
    // Both running sums start from 0 here, so one byte of 1 leaves each at 1: 1 * 65536 + 1 =
    // 65537. The customary start value of 1 would give 131074.
    EXPECT_EQ(digest.GetAdler32(NData(1, "\x01")), 65537u);
    // The second argument is the value to continue from, and no data returns it unchanged.
    EXPECT_EQ(digest.GetAdler32(NData(), 77), 77u);
}
