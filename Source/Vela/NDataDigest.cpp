/*
 * Computes message digests (MD5, SHA-1 and the SHA-2 family) and simple checksums over byte
 * buffers. A digest runs as Init, then Update as often as needed, then Final, which pads the
 * message, writes out the state and wipes the context, so a context needs a new Init before it is
 * used again. The algorithms with 64-byte blocks share Absorb and Pad64; SHA-384 and SHA-512 have
 * their own pair for 128-byte blocks and a 128-bit count. The End and Data functions wrap these
 * steps and produce hex text, and the NDataDigest methods run them over an NData.
 */
#include "NDataDigest.h"

#include "NStringFormatter.h"

#include <cstring>
#include <zlib.h>

namespace
{
// Clears memory in a way the optimiser may not drop.
void Wipe(void* p, size_t size)
{
    // Writes through a volatile pointer count as observable, so they stay even when the memory is
    // never read again; a plain memset just before the end of a scope could be removed.
    volatile uint8_t* v = static_cast<volatile uint8_t*>(p);
    while (size-- != 0)
        *v++ = 0;
}

// In all three rotations n must lie strictly between 0 and the word width, since a shift by the
// full width is undefined. The callers here pass fixed amounts that keep to this.
inline uint32_t Rotl32(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
inline uint32_t Rotr32(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
inline uint64_t Rotr64(uint64_t x, int n) { return (x >> n) | (x << (64 - n)); }

inline uint32_t LoadBE32(const uint8_t* p)
{
    // Building the word from single bytes works at any alignment and on any host byte order. The
    // casts come before the shifts because a byte would otherwise be promoted to a signed int,
    // which a shift by 24 can overflow.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline uint64_t LoadBE64(const uint8_t* p) { return (uint64_t(LoadBE32(p)) << 32) | LoadBE32(p + 4); }
inline uint32_t LoadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void StoreBE32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
inline void StoreBE64(uint8_t* p, uint64_t v)
{
    StoreBE32(p, uint32_t(v >> 32));
    StoreBE32(p + 4, uint32_t(v));
}
inline void StoreLE32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

char* WriteHex(const uint8_t* bytes, size_t size, char* text)
{
    // The text needs room for two characters per byte and the closing zero. The high half of a
    // byte comes first, so 0xA5 becomes "a5".
    static const char kDigits[] = "0123456789abcdef";
    for (size_t n = 0; n < size; n++)
    {
        *text++ = kDigits[bytes[n] >> 4];
        *text++ = kDigits[bytes[n] & 0x0F];
    }
    *text = 0;
    // This points at the closing zero, not at the start of the text, so a caller can go on writing
    // from here.
    return text;
}

// Absorbs bytes into a block buffer of a context whose bit count is a plain
// 64-bit value, running the block function on every full block.
template <size_t BlockSize, typename Context, typename Transform>
void Absorb(Context* context, uint64_t& bitCount, const uint8_t* bytes, size_t length, Transform transform)
{
    // The bit count also tells how full the buffer is, so it must be read before the new length is
    // added. A count of 560 bits is 70 bytes, which leaves 6 waiting in the buffer.
    size_t used = size_t((bitCount >> 3) % BlockSize);
    bitCount += uint64_t(length) << 3;
    if (used != 0)
    {
        size_t room = BlockSize - used;
        // A length equal to the room goes on and completes the block. The buffer therefore never
        // stays full between calls, and the padding step can count on at least one free byte.
        if (length < room)
        {
            memcpy(context->buffer + used, bytes, length);
            return;
        }
        memcpy(context->buffer + used, bytes, room);
        transform(context->state, context->buffer);
        bytes += room;
        length -= room;
    }
    // Full blocks are hashed straight from the caller's memory. With 6 bytes waiting and 200
    // arriving, 58 complete the first block, two blocks are taken here, and 14 bytes remain.
    while (length >= BlockSize)
    {
        transform(context->state, bytes);
        bytes += BlockSize;
        length -= BlockSize;
    }
    // The buffer is empty at this point, either from the start or because its block has just been
    // run, so the rest goes to its beginning.
    if (length != 0)
        memcpy(context->buffer, bytes, length);
}

// MD5 --------------------------------------------------------------------

void MD5Transform(uint32_t state[4], const uint8_t block[64])
{
    static const uint32_t kT[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    // Rows go by round and columns by the step within a group of four: step 17 is in round 1,
    // column 1, and rotates by 9.
    static const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

    // MD5 reads its message words little-endian, unlike the SHA functions below.
    uint32_t x[16];
    for (int i = 0; i < 16; i++)
        x[i] = LoadLE32(block + 4 * i);

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; i++)
    {
        uint32_t f;
        int k;
        int round = i / 16;
        switch (round)
        {
        case 0:
            // Each bit of b picks the bit of c or of d.
            f = (b & c) | (~b & d);
            k = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            // The multipliers 5, 3 and 7 are odd, so the index modulo 16 visits each message word
            // once per round. Step 16 gives 81 & 15 = 1, and step 17 gives 86 & 15 = 6.
            k = (5 * i + 1) & 15;
            break;
        case 2:
            f = b ^ c ^ d;
            k = (3 * i + 5) & 15;
            break;
        default:
            f = c ^ (b | ~d);
            k = (7 * i) & 15;
            break;
        }
        // The registers move along by one place. The old d is kept for a, because a is still
        // needed in the sum that makes the new b.
        uint32_t t = d;
        d = c;
        c = b;
        b = b + Rotl32(a + f + kT[i] + x[k], kShift[round][i & 3]);
        a = t;
    }
    // The result is added to the state from before the block. This links the blocks together, so
    // state must stay untouched during the steps above.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    // The words are a copy of the message, so they are cleared before the stack memory is given
    // up.
    Wipe(x, sizeof(x));
}

// SHA-1 ------------------------------------------------------------------

void SHA1Transform(uint32_t state[5], const uint8_t block[64])
{
    uint32_t w[80];
    for (int i = 0; i < 16; i++)
        w[i] = LoadBE32(block + 4 * i);
    // Each further word is made from four earlier ones, so the loop must run upwards. The first is
    // w[16], from w[13], w[8], w[2] and w[0].
    for (int i = 16; i < 80; i++)
        w[i] = Rotl32(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int i = 0; i < 80; i++)
    {
        uint32_t f, k;
        if (i < 20)
        {
            f = (b & c) | (~b & d);
            k = 0x5a827999;
        }
        else if (i < 40)
        {
            f = b ^ c ^ d;
            k = 0x6ed9eba1;
        }
        else if (i < 60)
        {
            // Majority: a result bit is set when at least two of the three inputs have it set.
            f = (b & c) | (b & d) | (c & d);
            k = 0x8f1bbcdc;
        }
        else
        {
            f = b ^ c ^ d;
            k = 0xca62c1d6;
        }
        // This sum reads all five registers, so it must be taken before any of them moves.
        uint32_t t = Rotl32(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = Rotl32(b, 30);
        b = a;
        a = t;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    Wipe(w, sizeof(w));
}

// SHA-256 ----------------------------------------------------------------

const uint32_t kSHA256K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// The compression function both SHA-2 families share: SHA-256 on 32-bit
// words over 64 rounds, SHA-512 on 64-bit words over 80, each with its own
// rotation amounts and round constants.
struct SHA256Words
{
    using Word = uint32_t;
    // This must match the number of entries in kSHA256K, as Constant is called once for each
    // round.
    static constexpr int kRounds = 64;
    // The third number of a kSchedule triple is a plain right shift, while all three of a kSum
    // triple are rotations. SHA2Transform applies them by position, so their order matters.
    static constexpr int kSchedule0[3] = {7, 18, 3}, kSchedule1[3] = {17, 19, 10};
    static constexpr int kSum0[3] = {2, 13, 22}, kSum1[3] = {6, 11, 25};
    static Word Load(const uint8_t* p) { return LoadBE32(p); }
    static Word Rotr(Word x, int n) { return Rotr32(x, n); }
    static Word Constant(int i) { return kSHA256K[i]; }
};

template <typename Words> void SHA2Transform(typename Words::Word state[8], const uint8_t* block)
{
    using Word = typename Words::Word;
    // Two forms are needed because the schedule drops bits with its last shift, whereas the sum
    // only rotates. The reference parameter accepts arrays of exactly three amounts.
    const auto sum = [](Word x, const int(&r)[3])
    { return Words::Rotr(x, r[0]) ^ Words::Rotr(x, r[1]) ^ Words::Rotr(x, r[2]); };
    const auto schedule = [](Word x, const int(&r)[3])
    { return Words::Rotr(x, r[0]) ^ Words::Rotr(x, r[1]) ^ (x >> r[2]); };
    Word w[Words::kRounds];
    // Sixteen words use up the whole block: 64 bytes with 32-bit words, 128 with 64-bit words.
    for (int i = 0; i < 16; i++)
        w[i] = Words::Load(block + sizeof(Word) * i);
    // The first derived word, w[16], takes w[0] and w[9] as they are and w[1] and w[14] through
    // the two schedule mixes.
    for (int i = 16; i < Words::kRounds; i++)
        w[i] = w[i - 16] + schedule(w[i - 15], Words::kSchedule0) + w[i - 7] +
               schedule(w[i - 2], Words::kSchedule1);

    Word a = state[0], b = state[1], c = state[2], d = state[3];
    Word e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < Words::kRounds; i++)
    {
        // The two terms never share a set bit, so the exclusive or acts as a plain or: e picks
        // between f and g.
        Word ch = (e & f) ^ (~e & g);
        Word t1 = h + sum(e, Words::kSum1) + ch + Words::Constant(i) + w[i];
        // Exclusive or still gives the majority: with two inputs set one term is 1, and with three
        // set all three terms are 1, which again makes 1.
        Word maj = (a & b) ^ (a & c) ^ (b & c);
        Word t2 = sum(a, Words::kSum0) + maj;
        // The registers move from the last to the first, so that each is copied before it is
        // overwritten. In particular, e needs the old d, and t1 has already used the old h.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
    Wipe(w, sizeof(w));
}

// A plain function with a fixed block size can be handed to Absorb and Pad64 as their transform
// argument.
void SHA256Transform(uint32_t state[8], const uint8_t block[64]) { SHA2Transform<SHA256Words>(state, block); }

// SHA-512 ----------------------------------------------------------------

const uint64_t kSHA512K[80] = {
    0x428a2f98d728ae22ULL, 0x7137449123ef65cdULL, 0xb5c0fbcfec4d3b2fULL, 0xe9b5dba58189dbbcULL,
    0x3956c25bf348b538ULL, 0x59f111f1b605d019ULL, 0x923f82a4af194f9bULL, 0xab1c5ed5da6d8118ULL,
    0xd807aa98a3030242ULL, 0x12835b0145706fbeULL, 0x243185be4ee4b28cULL, 0x550c7dc3d5ffb4e2ULL,
    0x72be5d74f27b896fULL, 0x80deb1fe3b1696b1ULL, 0x9bdc06a725c71235ULL, 0xc19bf174cf692694ULL,
    0xe49b69c19ef14ad2ULL, 0xefbe4786384f25e3ULL, 0x0fc19dc68b8cd5b5ULL, 0x240ca1cc77ac9c65ULL,
    0x2de92c6f592b0275ULL, 0x4a7484aa6ea6e483ULL, 0x5cb0a9dcbd41fbd4ULL, 0x76f988da831153b5ULL,
    0x983e5152ee66dfabULL, 0xa831c66d2db43210ULL, 0xb00327c898fb213fULL, 0xbf597fc7beef0ee4ULL,
    0xc6e00bf33da88fc2ULL, 0xd5a79147930aa725ULL, 0x06ca6351e003826fULL, 0x142929670a0e6e70ULL,
    0x27b70a8546d22ffcULL, 0x2e1b21385c26c926ULL, 0x4d2c6dfc5ac42aedULL, 0x53380d139d95b3dfULL,
    0x650a73548baf63deULL, 0x766a0abb3c77b2a8ULL, 0x81c2c92e47edaee6ULL, 0x92722c851482353bULL,
    0xa2bfe8a14cf10364ULL, 0xa81a664bbc423001ULL, 0xc24b8b70d0f89791ULL, 0xc76c51a30654be30ULL,
    0xd192e819d6ef5218ULL, 0xd69906245565a910ULL, 0xf40e35855771202aULL, 0x106aa07032bbd1b8ULL,
    0x19a4c116b8d2d0c8ULL, 0x1e376c085141ab53ULL, 0x2748774cdf8eeb99ULL, 0x34b0bcb5e19b48a8ULL,
    0x391c0cb3c5c95a63ULL, 0x4ed8aa4ae3418acbULL, 0x5b9cca4f7763e373ULL, 0x682e6ff3d6b2b8a3ULL,
    0x748f82ee5defb2fcULL, 0x78a5636f43172f60ULL, 0x84c87814a1f0ab72ULL, 0x8cc702081a6439ecULL,
    0x90befffa23631e28ULL, 0xa4506cebde82bde9ULL, 0xbef9a3f7b2c67915ULL, 0xc67178f2e372532bULL,
    0xca273eceea26619cULL, 0xd186b8c721c0c207ULL, 0xeada7dd6cde0eb1eULL, 0xf57d4f7fee6ed178ULL,
    0x06f067aa72176fbaULL, 0x0a637dc5a2c898a6ULL, 0x113f9804bef90daeULL, 0x1b710b35131c471bULL,
    0x28db77f523047d84ULL, 0x32caab7b40c72493ULL, 0x3c9ebe0a15c9bebcULL, 0x431d67c49c100d4cULL,
    0x4cc5d4becb3e42b6ULL, 0x597f299cfc657e2aULL, 0x5fcb6fab3ad6faecULL, 0x6c44198c4a475817ULL};

// Offers the same members as SHA256Words, so SHA2Transform works with either. The round count has
// to match the length of kSHA512K.
struct SHA512Words
{
    using Word = uint64_t;
    static constexpr int kRounds = 80;
    static constexpr int kSchedule0[3] = {1, 8, 7}, kSchedule1[3] = {19, 61, 6};
    static constexpr int kSum0[3] = {28, 34, 39}, kSum1[3] = {14, 18, 41};
    static Word Load(const uint8_t* p) { return LoadBE64(p); }
    static Word Rotr(Word x, int n) { return Rotr64(x, n); }
    static Word Constant(int i) { return kSHA512K[i]; }
};

void SHA512Transform(uint64_t state[8], const uint8_t block[128])
{
    SHA2Transform<SHA512Words>(state, block);
}

// Pads a 64-byte-block context (0x80, zeros, the 64-bit bit count in the
// given byte order) and runs the last block or two.
template <typename Context, typename Transform>
void Pad64(Context* context, bool bigEndian, Transform transform)
{
    uint64_t bits = context->bitCount;
    size_t used = size_t((bits >> 3) % 64);
    // At most 63 bytes are waiting here, so the marker byte fits.
    context->buffer[used++] = 0x80;
    // The bit count takes bytes 56 to 63. A tail of 55 bytes plus the marker just fits in front of
    // it; a tail of 56 leaves too little room, so this block is filled with zeros and the count
    // goes into another one.
    if (used > 56)
    {
        memset(context->buffer + used, 0, 64 - used);
        transform(context->state, context->buffer);
        used = 0;
    }
    memset(context->buffer + used, 0, 56 - used);
    // For a 3-byte message the count is 24, or 0x18. It lands in byte 63 when big-endian and in
    // byte 56 when little-endian.
    for (int i = 0; i < 8; i++)
        context->buffer[56 + i] = uint8_t(bigEndian ? bits >> (56 - 8 * i) : bits >> (8 * i));
    transform(context->state, context->buffer);
}

void SHA512Absorb(NSHA512Context* context, const uint8_t* bytes, size_t length)
{
    // bitCount[1] is the low half of the 128-bit count and bitCount[0] the high half. The low half
    // is enough here, since a block is 1024 bits and that divides 2 to the 64th.
    size_t used = size_t((context->bitCount[1] >> 3) % 128);
    uint64_t add = uint64_t(length) << 3;
    context->bitCount[1] += add;
    // An unsigned sum smaller than what was added has wrapped, which means a carry into the high
    // half.
    if (context->bitCount[1] < add)
        context->bitCount[0]++;
    // The shift by 3 pushed the top three bits of the length out of add; they belong at the bottom
    // of the high half.
    context->bitCount[0] += uint64_t(length) >> 61;
    if (used != 0)
    {
        size_t room = 128 - used;
        if (length < room)
        {
            memcpy(context->buffer + used, bytes, length);
            return;
        }
        memcpy(context->buffer + used, bytes, room);
        SHA512Transform(context->state, context->buffer);
        bytes += room;
        length -= room;
    }
    while (length >= 128)
    {
        SHA512Transform(context->state, bytes);
        bytes += 128;
        length -= 128;
    }
    if (length != 0)
        memcpy(context->buffer, bytes, length);
}

void SHA512Pad(NSHA512Context* context)
{
    size_t used = size_t((context->bitCount[1] >> 3) % 128);
    context->buffer[used++] = 0x80;
    // The count takes 16 bytes here, from byte 112 on. A tail of 111 bytes is finished in one
    // block, a tail of 112 needs two.
    if (used > 112)
    {
        memset(context->buffer + used, 0, 128 - used);
        SHA512Transform(context->state, context->buffer);
        used = 0;
    }
    memset(context->buffer + used, 0, 112 - used);
    // The high half goes first, so the two stores form one big-endian 128-bit number.
    StoreBE64(context->buffer + 112, context->bitCount[0]);
    StoreBE64(context->buffer + 120, context->bitCount[1]);
    SHA512Transform(context->state, context->buffer);
}
} // namespace

// MD5 --------------------------------------------------------------------

void MD5Init(NMD5Context* context)
{
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
    // A zero count also marks the buffer as empty, which is why its bytes need no clearing.
    context->bitCount = 0;
}

void MD5Update(NMD5Context* context, const uint8_t* bytes, size_t length)
{
    Absorb<64>(context, context->bitCount, bytes, length, MD5Transform);
}

void MD5Final(uint8_t digest[kMD5DigestSize], NMD5Context* context)
{
    // MD5 stores both its bit count and its digest words little-endian; the SHA functions pass
    // true and store big-endian.
    Pad64(context, false, MD5Transform);
    for (int i = 0; i < 4; i++)
        StoreLE32(digest + 4 * i, context->state[i]);
    // The wipe also clears the start values, so another message needs MD5Init first.
    Wipe(context, sizeof(*context));
}

// SHA-1 ------------------------------------------------------------------

void SHA1Init(NSHA1Context* context)
{
    static const uint32_t kInit[5] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
    memcpy(context->state, kInit, sizeof(kInit));
    context->bitCount = 0;
}

void SHA1Update(NSHA1Context* context, const uint8_t* bytes, size_t length)
{
    Absorb<64>(context, context->bitCount, bytes, length, SHA1Transform);
}

void SHA1Final(uint8_t digest[kSHA1DigestSize], NSHA1Context* context)
{
    Pad64(context, true, SHA1Transform);
    for (int i = 0; i < 5; i++)
        StoreBE32(digest + 4 * i, context->state[i]);
    Wipe(context, sizeof(*context));
}

// SHA-224 and SHA-256 ----------------------------------------------------

void SHA224Init(NSHA256Context* context)
{
    // SHA-224 is SHA-256 with other start values and a shorter result. The two share a context
    // type, so it is up to the caller to pair this Init with SHA224Final.
    static const uint32_t kInit[8] = {0xc1059ed8, 0x367cd507, 0x3070dd17, 0xf70e5939,
                                      0xffc00b31, 0x68581511, 0x64f98fa7, 0xbefa4fa4};
    memcpy(context->state, kInit, sizeof(kInit));
    context->bitCount = 0;
}

void SHA224Update(NSHA256Context* context, const uint8_t* bytes, size_t length)
{
    SHA256Update(context, bytes, length);
}

void SHA224Final(uint8_t digest[kSHA224DigestSize], NSHA256Context* context)
{
    Pad64(context, true, SHA256Transform);
    // The eighth state word is left out, which gives 28 bytes.
    for (int i = 0; i < 7; i++)
        StoreBE32(digest + 4 * i, context->state[i]);
    Wipe(context, sizeof(*context));
}

void SHA256Init(NSHA256Context* context)
{
    static const uint32_t kInit[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    memcpy(context->state, kInit, sizeof(kInit));
    context->bitCount = 0;
}

void SHA256Update(NSHA256Context* context, const uint8_t* bytes, size_t length)
{
    Absorb<64>(context, context->bitCount, bytes, length, SHA256Transform);
}

void SHA256Final(uint8_t digest[kSHA256DigestSize], NSHA256Context* context)
{
    Pad64(context, true, SHA256Transform);
    for (int i = 0; i < 8; i++)
        StoreBE32(digest + 4 * i, context->state[i]);
    Wipe(context, sizeof(*context));
}

// SHA-384 and SHA-512 ----------------------------------------------------

void SHA384Init(NSHA512Context* context)
{
    // These start values and the shortened output are what set SHA-384 apart from SHA-512;
    // absorbing and padding are the same code.
    static const uint64_t kInit[8] = {0xcbbb9d5dc1059ed8ULL, 0x629a292a367cd507ULL, 0x9159015a3070dd17ULL,
                                      0x152fecd8f70e5939ULL, 0x67332667ffc00b31ULL, 0x8eb44a8768581511ULL,
                                      0xdb0c2e0d64f98fa7ULL, 0x47b5481dbefa4fa4ULL};
    memcpy(context->state, kInit, sizeof(kInit));
    context->bitCount[0] = context->bitCount[1] = 0;
}

void SHA384Update(NSHA512Context* context, const uint8_t* bytes, size_t length)
{
    SHA512Absorb(context, bytes, length);
}

void SHA384Final(uint8_t digest[kSHA384DigestSize], NSHA512Context* context)
{
    SHA512Pad(context);
    // Six of the eight words are written, 48 bytes in all.
    for (int i = 0; i < 6; i++)
        StoreBE64(digest + 8 * i, context->state[i]);
    Wipe(context, sizeof(*context));
}

void SHA512Init(NSHA512Context* context)
{
    static const uint64_t kInit[8] = {0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL,
                                      0xa54ff53a5f1d36f1ULL, 0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL,
                                      0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL};
    memcpy(context->state, kInit, sizeof(kInit));
    context->bitCount[0] = context->bitCount[1] = 0;
}

void SHA512Update(NSHA512Context* context, const uint8_t* bytes, size_t length)
{
    SHA512Absorb(context, bytes, length);
}

void SHA512Final(uint8_t digest[kSHA512DigestSize], NSHA512Context* context)
{
    SHA512Pad(context);
    for (int i = 0; i < 8; i++)
        StoreBE64(digest + 8 * i, context->state[i]);
    Wipe(context, sizeof(*context));
}

// End and Data forms -----------------------------------------------------

#define N_SHA_END_AND_DATA(NAME, CONTEXT, SIZE)                                                              \
    char* NAME##End(CONTEXT* context, char* text)                                                            \
    {                                                                                                        \
        uint8_t digest[SIZE];                                                                                \
        if (text == nullptr)                                                                                 \
        {                                                                                                    \
            Wipe(context, sizeof(*context));                                                                 \
            return nullptr;                                                                                  \
        }                                                                                                    \
        NAME##Final(digest, context);                                                                        \
        char* end = WriteHex(digest, SIZE, text);                                                            \
        Wipe(digest, sizeof(digest));                                                                        \
        return end;                                                                                          \
    }                                                                                                        \
    char* NAME##Data(const uint8_t* bytes, size_t length, char* text)                                        \
    {                                                                                                        \
        CONTEXT context;                                                                                     \
        NAME##Init(&context);                                                                                \
        NAME##Update(&context, bytes, length);                                                               \
        return NAME##End(&context, text);                                                                    \
    }

// Each line defines an End and a Data function. The text must hold two characters per digest byte
// and a closing zero, so 41 for SHA-1 and 129 for SHA-512. The returned pointer is the end of the
// text. With a null text the context is wiped, no digest is made and null comes back.
N_SHA_END_AND_DATA(SHA1, NSHA1Context, kSHA1DigestSize)
N_SHA_END_AND_DATA(SHA224, NSHA256Context, kSHA224DigestSize)
N_SHA_END_AND_DATA(SHA256, NSHA256Context, kSHA256DigestSize)
N_SHA_END_AND_DATA(SHA384, NSHA512Context, kSHA384DigestSize)
N_SHA_END_AND_DATA(SHA512, NSHA512Context, kSHA512DigestSize)

#undef N_SHA_END_AND_DATA

// NDataDigest ------------------------------------------------------------

uint32_t NDataDigest::GetWordSum(const NData& data) const
{
    NIndex size = data.GetSize();
    if (size == 0)
        return 0;

    const uint8_t* p = data.GetBytes(0);
    uint64_t sum = 0;
    NIndex n = 0;
    // Bytes are added in pairs as big-endian 16-bit words. Stopping at n + 1 keeps the second byte
    // of a pair inside the data.
    for (; n + 1 < size; n += 2)
        sum += (uint32_t(p[n]) << 8) | p[n + 1];
    // A last odd byte is added as a low byte, not moved up. The bytes 01 02 03 give 0x0102 + 0x03
    // = 0x0105, and the result is 0xFFFFFEFA.
    if (n < size)
        sum += p[n];

    // A 32-bit accumulator wraps; keep that, then fold to 16 bits.
    uint32_t folded = uint32_t(sum);
    // One fold can carry again, hence the loop: 0x1FFFF becomes 0x10000 and then 1.
    while (folded > 0xFFFF)
        folded = (folded >> 16) + (folded & 0xFFFF);
    // The upper 16 bits are set in this result because folded fits in 16 bits. The 0 returned for
    // empty data therefore cannot come from data with bytes in it.
    return ~folded;
}

uint32_t NDataDigest::GetDJBHash(const NData& data) const
{
    NIndex size = data.GetSize();
    if (size == 0)
        return 0;

    const uint8_t* p = data.GetBytes(0);
    // Empty data has already returned 0, not this start value. For the single byte 97 the result
    // is 5381 * 33 + 97 = 177670; longer data wraps modulo 2 to the 32nd.
    uint32_t hash = 5381;
    for (NIndex n = 0; n < size; n++)
        hash = hash * 33 + p[n];
    return hash;
}

uint32_t NDataDigest::GetAdler32(const NData& data, uint32_t seed) const
{
    // For a null buffer zlib's adler32 returns its start value 1, which would lose the seed.
    // Returning the seed lets a sum be carried over several pieces, some of them empty.
    if (data.IsEmpty())
        return seed;
    return uint32_t(adler32(seed, data.GetBytes(0), uInt(data.GetSize())));
}

NDigestMD5 NDataDigest::GetMD5(const NData& data) const
{
    NDigestMD5 digest;
    NMD5Context context;
    MD5Init(&context);
    // Empty data has no bytes to point at, so Update is skipped. Final still pads and runs a
    // block, which gives the proper digest of an empty message.
    if (!data.IsEmpty())
        MD5Update(&context, data.GetBytes(0), size_t(data.GetSize()));
    MD5Final(digest.bytes, &context);
    return digest;
}

NDigestSHA1 NDataDigest::GetSHA1(const NData& data) const
{
    NDigestSHA1 digest;
    NSHA1Context context;
    SHA1Init(&context);
    if (!data.IsEmpty())
        SHA1Update(&context, data.GetBytes(0), size_t(data.GetSize()));
    SHA1Final(digest.bytes, &context);
    return digest;
}

namespace
{
// Lower-case hex of a digest, four bytes at a time in memory order.
NString GetHexText(const uint8_t* bytes, size_t size)
{
    NString result;
    // A remainder of fewer than four bytes would be left out, so the size must be a multiple of
    // four.
    for (size_t n = 0; n + 4 <= size; n += 4)
        result +=
            NStringFormatter::Format("%02x%02x%02x%02x", bytes[n], bytes[n + 1], bytes[n + 2], bytes[n + 3]);
    return result;
}
} // namespace

NString NDataDigest::GetString(uint32_t value) const
{
    NString result;
    result.Format("%08lx", value);
    return result;
}

NString NDataDigest::GetString(const NDigestMD5& digest) const
{
    // Guards the four-byte steps of GetHexText: a digest of another length would lose its last
    // bytes in the text, so it fails to compile instead.
    static_assert(sizeof(digest.bytes) % 4 == 0);
    return GetHexText(digest.bytes, sizeof(digest.bytes));
}

NString NDataDigest::GetString(const NDigestSHA1& digest) const
{
    static_assert(sizeof(digest.bytes) % 4 == 0);
    return GetHexText(digest.bytes, sizeof(digest.bytes));
}
