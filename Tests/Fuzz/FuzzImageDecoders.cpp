// Arbitrary bytes through every image decoder: nothing may read or write
// outside its buffers, and whatever decodes must be a well-formed image.
#include "CImageEncoder.h"
#include "CSkImageCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks a signature to put in front, so random bytes
    // reach the PNG, JPEG and BMP readers' inner code.
    static const uint8_t kPNG[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    static const uint8_t kJPEG[3] = {0xFF, 0xD8, 0xFF};
    NData bytes;
    if (size > 0)
    {
        switch (data[0] % 4)
        {
        case 0:
            bytes.AppendBytes(8, kPNG);
            break;
        case 1:
            bytes.AppendBytes(3, kJPEG);
            break;
        case 2:
            bytes.AppendBytes(2, "BM");
            break;
        default:
            break;
        }
        bytes.AppendBytes(NIndex(size - 1), data + 1);
    }
    CImage image = CImageEncoder().Decode(bytes);
    if (image.IsValid() && !image.HasPixels())
        __builtin_trap();
    CSkDecodedImage decoded;
    CSkImageCodec::DecodeBMP(bytes.GetBytes(), size_t(bytes.GetSize()), decoded);
    CSkImageCodec::DecodeJPEG(bytes.GetBytes(), size_t(bytes.GetSize()), decoded);
    return 0;
}
