// Byte-order swapping. The platform order is little-endian.
#pragma once

#include <cstdint>
#include <cstring>

#include "NTypes.h"

class NByteSwap
{
public:
    static void Swap16(void* value)
    {
        uint16_t v;
        memcpy(&v, value, 2);
        v = __builtin_bswap16(v);
        memcpy(value, &v, 2);
    }
    static void Swap32(void* value)
    {
        uint32_t v;
        memcpy(&v, value, 4);
        v = __builtin_bswap32(v);
        memcpy(value, &v, 4);
    }
    static void Swap64(void* value)
    {
        uint64_t v;
        memcpy(&v, value, 8);
        v = __builtin_bswap64(v);
        memcpy(value, &v, 8);
    }

    // Reverses each of count elements in place for element sizes 2, 4 and 8;
    // other sizes leave the data unchanged.
    static void SwapBlock(NIndex count, size_t elementSize, void* data)
    {
        uint8_t* p = static_cast<uint8_t*>(data);
        for (NIndex n = 0; n < count; n++, p += elementSize)
        {
            switch (elementSize)
            {
            case 2:
                Swap16(p);
                break;
            case 4:
                Swap32(p);
                break;
            case 8:
                Swap64(p);
                break;
            default:
                return;
            }
        }
    }

    // Values converted between big-endian (file and network order) and native.
    static uint16_t BigToNative16(uint16_t v) { return __builtin_bswap16(v); }
    static uint32_t BigToNative32(uint32_t v) { return __builtin_bswap32(v); }
    static uint64_t BigToNative64(uint64_t v) { return __builtin_bswap64(v); }
    static uint16_t NativeToBig16(uint16_t v) { return __builtin_bswap16(v); }
    static uint32_t NativeToBig32(uint32_t v) { return __builtin_bswap32(v); }
    static uint64_t NativeToBig64(uint64_t v) { return __builtin_bswap64(v); }
};
