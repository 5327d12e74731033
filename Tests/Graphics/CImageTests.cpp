// Images, codecs, image sets, gradients and fonts.
#include "CCanvasSk.h"
#include "CFont.h"
#include "CImage.h"
#include "CImageEncoder.h"
#include "CImageSet.h"
#include "CLinearGradient.h"
#include "CRadialGradient.h"
#include "CSkImageCodec.h"
#include "GraphicsTestUtilities.h"
#include "NFile.h"

#include <cstring>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <algorithm>
#include <unistd.h>

namespace
{
// libpng's own simplified reader, independent of our decoder.
std::vector<uint8_t> ReadWithLibpng(const NData& png, png_uint_32 format, png_uint_32& width,
                                    png_uint_32& height)
{
    // libpng's simplified API needs the structure zeroed and its version set before the first
    // call. A failure at either step returns an empty vector and leaves width and height as they
    // were, so callers check the size first.
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.GetBytes(), size_t(png.GetSize())))
        return {};
    // The format has to be chosen after the header is read and before the buffer is sized, because
    // PNG_IMAGE_SIZE is computed from it.
    image.format = format;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    width = image.width;
    height = image.height;
    return pixels;
}

NData WritePNG(png_uint_32 width, png_uint_32 height, png_uint_32 format, const void* pixels)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    png_alloc_size_t size = 0;
    // With no memory given, this call only reports the size needed; the second call below writes
    // into a buffer of that size.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr);
    NData data;
    data.SetSize(NIndex(size));
    png_image_write_to_memory(&image, data.GetMutableBytes(), &size, 0, pixels, 0, nullptr);
    return data;
}

NData WriteJPEG(int width, int height, const uint8_t* rgb)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error handler goes in before jpeg_create_compress, since creating the compressor can
    // already report an error.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first, and the quality is
    // adjusted only afterwards.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; y++)
    {
        // libjpeg's row type is not const, though compressing only reads the row.
        JSAMPROW row = const_cast<uint8_t*>(rgb + y * width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing flushes the last bytes and settles buffer and size, so the data is built after it.
    // libjpeg allocated the buffer with malloc, and destroying the compressor does not release it;
    // that is why it is freed separately.
    jpeg_finish_compress(&info);
    NData data(NIndex(size), buffer);
    jpeg_destroy_compress(&info);
    free(buffer);
    return data;
}
} // namespace

TEST(CImage, SizesRowsAndData)
{
    // Rows have no padding here: 10 pixels at 16 bits are 20 bytes, and 4 such rows are 80.
    struct Case
    {
        CImageFormat format;
        int32_t rowBytes, bytes, bits;
    } cases[] = {{4, 40, 160, 32}, {2, 20, 80, 16}, {1, 10, 40, 8}, {3, 40, 160, 32}};
    for (const Case& c : cases)
    {
        CImage image(10, 4, 0, c.format);
        EXPECT_EQ(image.GetRowBytes(), c.rowBytes);
        EXPECT_EQ(image.GetData().GetSize(), c.bytes);
        EXPECT_EQ(image.GetBitsPerPixel(), c.bits);
        EXPECT_TRUE(image.IsValid());
    }
    EXPECT_FALSE(CImage().IsValid());
    // 100000 x 100000 pixels of 4 bytes are 40,000,000,000 bytes, beyond a 32-bit size, so the
    // image must come out invalid.
    EXPECT_FALSE(CImage(100000, 100000, 0, 4).IsValid());
    EXPECT_FALSE(CImage(-1, 4, 0, 4).IsValid());
    EXPECT_EQ(CImage(2, 2, 0, 4).GetBounds(), NRectangle(0, 0, 2, 2));
}

TEST(CImage, CropsAndResizes)
{
    CImage image = MakeImage(4, 4);
    CCanvasSk(&image).FillRect(NRectangle(0, 0, 4, 4));

    CImage same = image.GetCropped(image.GetBounds());
    EXPECT_EQ(same.GetData(), image.GetData());

    // The crop hangs two pixels over the right and bottom edges but keeps its requested size. Its
    // (1, 1) is the source's (3, 3), while its (3, 3) would be (5, 5) and is transparent.
    CImage partly = image.GetCropped(NRectangle(2, 2, 4, 4));
    EXPECT_EQ(partly.GetWidth(), 4);
    EXPECT_TRUE(Near(Pixel(partly, 1, 1), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(Pixel(partly, 3, 3), {0, 0, 0, 0}));

    CImage outside = image.GetCropped(NRectangle(10, 10, 3, 3));
    EXPECT_EQ(outside.GetWidth(), 3);
    EXPECT_TRUE(Near(Pixel(outside, 1, 1), {0, 0, 0, 0}));

    // This compares buffer addresses, not contents: 4.7 by 4.2 drops to 4 by 4, the present size,
    // and the result shares the same pixels.
    EXPECT_EQ(image.GetResized(NSize(4.7f, 4.2f)).GetData().GetBytes(), image.GetData().GetBytes());
    CImage bigger = image.GetResized(NSize(8, 8));
    EXPECT_EQ(bigger.GetWidth(), 8);
    EXPECT_TRUE(Near(Pixel(bigger, 7, 7), {255, 255, 255, 255}));
}

TEST(CImage, HalvesPixels)
{
    uint8_t source[2 * 4 * 4];
    // The values wrap at 256, and since 37 is odd the 32 bytes all differ, which helps to expose a
    // read from the wrong pixel or channel.
    for (size_t i = 0; i < sizeof(source); i++)
        source[i] = uint8_t(i * 37 + 11);
    uint8_t target[2 * 4];
    HalvePixels32(source, 16, target, 8, 2, 1);
    // The rounding order is part of the result. Each row's pair is halved downwards first, then
    // the two halves: 1 and 0 over 1 and 2 give 0 and 1, then 0, where a single mean of the four
    // would give 1.
    auto floorMean = [](int x, int y) { return (x + y) / 2; };
    for (int j = 0; j < 2; j++)
        for (int c = 0; c < 4; c++)
        {
            int a = source[j * 8 + c], b = source[j * 8 + 4 + c], d = source[16 + j * 8 + c],
                e = source[16 + j * 8 + 4 + c];
            EXPECT_EQ(target[j * 4 + c], floorMean(floorMean(a, b), floorMean(d, e)));
        }
}

TEST(CImageEncoder, PNGRoundTripsReadByLibpng)
{
    CImage rgba = MakeImage(3, 2);
    uint8_t* p = rgba.GetData().GetMutableBytes();
    // Pixels are held premultiplied, while PNG stores straight colour, so the encoder has to
    // divide by alpha. The fifth pixel, 40 at alpha 64, becomes 40 * 255 / 64 = 159.4, read back
    // as 159.
    const uint8_t pixels[24] = {255, 0,  0,  255, 0,  128, 0,  128, 0, 0, 0, 0,
                                10,  20, 30, 255, 40, 40,  40, 64,  1, 2, 3, 255};
    std::memcpy(p, pixels, sizeof(pixels));
    CImageEncoder encoder;
    png_uint_32 w = 0, h = 0;
    std::vector<uint8_t> read = ReadWithLibpng(encoder.EncodePNG(rgba), PNG_FORMAT_RGBA, w, h);
    ASSERT_EQ(read.size(), 24u);
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(read[4 + 1], 255); // premultiplied 128 at alpha 128 is full green
    EXPECT_EQ(read[7], 128);
    EXPECT_EQ(read[16 + 0], 159);
    EXPECT_EQ(read[19], 64);
    CImage back = encoder.Decode(encoder.EncodePNG(rgba));
    ASSERT_TRUE(back.HasFormat(4));
    // Decoding multiplies by alpha again, so a translucent pixel may be off by one from rounding,
    // but an opaque one must return exactly.
    EXPECT_TRUE(Near(Pixel(back, 1, 0), {0, 128, 0, 128}, 1));
    EXPECT_TRUE(Near(Pixel(back, 0, 1), {10, 20, 30, 255}, 0));

    CImage rgb = MakeImage(1, 1, kCImageFormatRGB32);
    // The fourth byte is 0, yet the pixel must read back with alpha 255: in this format that byte
    // is not taken as alpha.
    std::memcpy(rgb.GetData().GetMutableBytes(), "\x0A\x14\x1E\x00", 4);
    read = ReadWithLibpng(encoder.EncodePNG(rgb), PNG_FORMAT_RGBA, w, h);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read, (std::vector<uint8_t>{10, 20, 30, 255}));

    // Coverage alone is written as black with alpha, which is why it is read back here as grey
    // plus alpha, two bytes to a pixel.
    CImage alpha = MakeImage(2, 1, kCImageFormatA8);
    alpha.GetData().GetMutableBytes()[1] = 200;
    read = ReadWithLibpng(encoder.EncodePNG(alpha), PNG_FORMAT_GA, w, h);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read, (std::vector<uint8_t>{0, 0, 0, 200}));

    // An image that cannot be written gives empty data, the result WriteToFile has to turn into an
    // error.
    EXPECT_TRUE(encoder.EncodePNG(MakeImage(2, 2, kCImageFormatGray16)).IsEmpty());
    EXPECT_TRUE(encoder.EncodePNG(CImage()).IsEmpty());
}

TEST(CImageEncoder, OpaqueRGBAIsWrittenAsRGB)
{
    CImage opaque = MakeImage(4, 3);
    uint8_t* p = opaque.GetData().GetMutableBytes();
    for (int i = 0; i < 12; i++)
        p[i * 4] = uint8_t(i * 20), p[i * 4 + 1] = uint8_t(255 - i), p[i * 4 + 2] = uint8_t(i * 3),
              p[i * 4 + 3] = 255;
    CImageEncoder encoder;
    NData png = encoder.EncodePNG(opaque);
    ASSERT_GT(png.GetSize(), 26);
    // Byte 25 follows the 8-byte signature, the chunk's length and type (8), width and height (8)
    // and the bit depth (1).
    EXPECT_EQ(png.GetBytes()[25], 2); // IHDR colour type: RGB
    png_uint_32 w = 0, h = 0;
    std::vector<uint8_t> read = ReadWithLibpng(png, PNG_FORMAT_RGBA, w, h);
    ASSERT_EQ(read.size(), 48u);
    // With alpha 255 premultiplied and straight colour are the same, so the raw bytes can be
    // compared directly.
    EXPECT_TRUE(std::equal(read.begin(), read.end(), p));

    // One pixel short of opaque keeps the alpha channel.
    p[7] = 254;
    EXPECT_EQ(encoder.EncodePNG(opaque).GetBytes()[25], 6);
}

TEST(CImageEncoder, DecodesPNGJPEGAndBMP)
{
    CImageEncoder encoder;
    uint16_t gray16[4] = {0x0102, 0xFFFF, 0, 300};
    // libpng's simplified writer takes native 16-bit samples for linear grey.
    CImage deep = encoder.Decode(WritePNG(2, 2, PNG_FORMAT_LINEAR_Y, gray16));
    ASSERT_TRUE(deep.HasFormat(kCImageFormatGray16));
    const uint8_t* s = deep.GetData().GetBytes();
    // Samples are kept low byte first: 0x0102 is stored as 02 01, although PNG itself stores the
    // high byte first.
    EXPECT_EQ(s[0], 0x02);
    EXPECT_EQ(s[1], 0x01);
    EXPECT_EQ(s[2], 0xFF);

    uint8_t gray8[4] = {0, 64, 128, 255};
    CImage gray = encoder.Decode(WritePNG(2, 2, PNG_FORMAT_GRAY, gray8));
    ASSERT_TRUE(gray.HasFormat(kCImageFormatRGBA32));
    EXPECT_TRUE(Near(Pixel(gray, 1, 0), {64, 64, 64, 255}, 0));

    uint8_t rgb[3 * 16 * 16];
    for (size_t i = 0; i < sizeof(rgb); i += 3)
        rgb[i] = 200, rgb[i + 1] = 30, rgb[i + 2] = 90;
    CImage jpeg = encoder.Decode(WriteJPEG(16, 16, rgb));
    ASSERT_TRUE(jpeg.HasFormat(kCImageFormatRGBA32));
    // JPEG is lossy, so a few levels of difference are allowed; a single flat colour keeps the
    // error small.
    EXPECT_TRUE(Near(Pixel(jpeg, 8, 8), {200, 30, 90, 255}, 4));

    // A 2x2 24-bit bottom-up BMP: blue, green over red, white.
    uint8_t bmp[70] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  40,
                       0,   0,   0,  2, 0, 0, 0, 2, 0, 0, 0,  1, 0, 24, 0};
    // Rows are stored from the bottom up, in blue, green, red order, and padded to a multiple of
    // four bytes: two pixels take 6 bytes plus 2 of padding. The first 8 bytes are therefore red
    // and white at y = 1.
    const uint8_t rows[16] = {0, 0, 255, 255, 255, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
    std::memcpy(bmp + 54, rows, 16);
    CImage bitmap = encoder.Decode(NData(70, bmp));
    ASSERT_TRUE(bitmap.HasFormat(kCImageFormatRGBA32));
    EXPECT_TRUE(Near(Pixel(bitmap, 0, 1), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(Pixel(bitmap, 1, 1), {255, 255, 255, 255}, 0));
    EXPECT_TRUE(Near(Pixel(bitmap, 0, 0), {0, 0, 255, 255}, 0));
}

TEST(CImageEncoder, RefusesDamagedAndHostileData)
{
    CImageEncoder encoder;
    uint8_t gray8[4] = {0, 64, 128, 255};
    NData png = WritePNG(2, 2, PNG_FORMAT_GRAY, gray8);
    // The cuts fall inside the signature, right after it, inside the IHDR chunk, right after that
    // chunk, and 13 bytes from the end, which removes the 12-byte IEND chunk and one byte before
    // it.
    for (NIndex cut : {4, 8, 20, 33, png.GetSize() - 13})
        EXPECT_FALSE(encoder.Decode(png.GetSubData(NRange(0, cut))).IsValid()) << cut;

    // A header that claims 100000 x 100000 pixels is refused before allocating.
    NData huge = png;
    uint8_t* header = huge.GetMutableBytes(16);
    header[0] = 0, header[1] = 1, header[2] = 0x86, header[3] = 0xA0;
    EXPECT_FALSE(encoder.Decode(huge).IsValid());

    // Width and height are both 0x7FFFFFFF at 32 bits a pixel, with no pixel data behind the
    // header. The byte size is far beyond 32 bits, so a product that wrapped could look small
    // enough to accept.
    uint8_t bmp[54] = {'B', 'M', 54, 0,    0,    0,    0,    0,    0,    0,    54,   0, 0, 0,  40,
                       0,   0,   0,  0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 32, 0};
    EXPECT_FALSE(encoder.Decode(NData(54, bmp)).IsValid());
    // A format that is not handled, no data and a missing file all end in an invalid image, which
    // callers detect with IsValid.
    EXPECT_FALSE(encoder.Decode(NData(6, "GIF89a")).IsValid());
    EXPECT_FALSE(encoder.Decode(NData()).IsValid());
    EXPECT_FALSE(CImage(NFile("/nonexistent/tile.png")).IsValid());
}

TEST(CImageEncoder, WritesFilesAndIcons)
{
    CImageEncoder encoder;
    // The process id keeps test processes running side by side from writing the same file.
    std::string path = "/tmp/tarnwick-image-" + std::to_string(getpid()) + ".png";
    NFile file(path.c_str());
    EXPECT_EQ(encoder.WriteToFile(MakeImage(2, 2), file), kNoErr);
    EXPECT_TRUE(CImage(file).IsValid());
    // The file must go before the refused write below; otherwise the check that nothing was
    // written would find this one.
    unlink(path.c_str());

    // An image PNG cannot hold writes nothing and says so.
    EXPECT_NE(encoder.WriteToFile(MakeImage(2, 2, kCImageFormatGray16), file), kNoErr);
    EXPECT_FALSE(file.Exists());

    // The source answers index 3 only, so the test can tell a wrong index from a first argument
    // that is refused. A reference without a source must give an invalid image too.
    struct Icons : CImageIconSource
    {
        CImage GetIcon(int32_t index) override { return index == 3 ? MakeImage(16, 16) : CImage(); }
    } icons;
    EXPECT_EQ(encoder.DecodeIcon(0, {&icons, 3}).GetWidth(), 16);
    EXPECT_FALSE(encoder.DecodeIcon(1, {&icons, 3}).IsValid());
    EXPECT_FALSE(encoder.DecodeIcon(0, {&icons, 4}).IsValid());
    EXPECT_FALSE(encoder.DecodeIcon(0, {}).IsValid());
}

TEST(CImageSet, PicksTheImageForASize)
{
    CImageSet set;
    EXPECT_FALSE(set.GetImageForSize(NSize(16, 16)).IsValid());
    for (int size : {16, 32, 48})
        set.AddImage(MakeImage(size, size));
    EXPECT_EQ(set.GetSize(), 3);
    // The choice is the smallest image at least as large as the request: 20 gives 32. Past the
    // largest, as with 64, and for an empty size, the largest is used.
    EXPECT_EQ(set.GetImageForSize(NSize(20, 20)).GetWidth(), 32);
    EXPECT_EQ(set.GetImageForSize(NSize(48, 48)).GetWidth(), 48);
    EXPECT_EQ(set.GetImageForSize(NSize(64, 64)).GetWidth(), 48);
    EXPECT_EQ(set.GetImageForSize(NSize()).GetWidth(), 48);

    CImageSet twins;
    CImage first = MakeImage(32, 32), second = MakeImage(32, 32);
    twins.AddImage(first);
    twins.AddImage(second);
    // The twins are equal in size, so buffer addresses tell them apart. A tie goes to the image
    // added last for a real size, but to the one added first for an empty size.
    EXPECT_EQ(twins.GetImageForSize(NSize(30, 30)).GetData().GetBytes(), second.GetData().GetBytes());
    EXPECT_EQ(twins.GetImageForSize(NSize()).GetData().GetBytes(), first.GetData().GetBytes());

    CImageSet large;
    large.AddImage(MakeImage(48, 48));
    // With true the size must match exactly; with false a larger image will do, so 48 satisfies
    // 32.
    EXPECT_FALSE(large.HasImageOfSize(NSize(32, 32), true));
    EXPECT_TRUE(large.HasImageOfSize(NSize(32, 32), false));
    large.Clear();
    EXPECT_TRUE(large.IsEmpty());
}

TEST(CGradient, StopsAndGeometry)
{
    CLinearGradient two(NColor(0, 0, 0, 1), NColor(1, 1, 1, 1));
    ASSERT_EQ(two.GetStops().size(), 2u);
    EXPECT_FLOAT_EQ(two.GetStops()[1].position, 1.0f);
    EXPECT_EQ(two.GetKind(), kCGradientLinear);

    // Reading ends at the first stop at position 1.0, whatever count is passed, so the stop at 0.5
    // behind it is dropped and three of four remain. In the second array the repeated 1.0 is
    // dropped the same way.
    CGradientStop stops[] = {{0.0f, NColor(0.5f, 0.5f, 0.5f, 1)},
                             {0.98f, NColor(0.5f, 0.5f, 0.5f, 1)},
                             {1.0f, NColor(1, 1, 1, 1)},
                             {0.5f, NColor(1, 0, 0, 1)}};
    CGradient read(stops, 4);
    ASSERT_EQ(read.GetStops().size(), 3u);
    EXPECT_EQ(read.GetStops()[2].color, NColor(1, 1, 1, 1));
    CGradientStop early[] = {{0.0f, NColor()}, {1.0f, NColor()}, {1.0f, NColor()}};
    EXPECT_EQ(CGradient(early, 3).GetStops().size(), 2u);
    // An array without a stop at 1.0 is read to its end and no further.
    EXPECT_EQ(CGradient(stops, 2).GetStops().size(), 2u);

    CLinearGradient linear;
    // Direction 2 runs along x from 10 to 10 + 100 and leaves y at 0. An unknown direction returns
    // an error and keeps the previous points. Direction 1 starts at the bottom edge, 20 + 50 = 70.
    EXPECT_EQ(linear.SetDirection(2, NRectangle(10, 20, 100, 50)), 0);
    EXPECT_EQ(linear.GetStartPoint(), NPoint(10, 0));
    EXPECT_EQ(linear.GetEndPoint(), NPoint(110, 0));
    EXPECT_NE(linear.SetDirection(7, NRectangle(0, 0, 5, 5)), 0);
    EXPECT_EQ(linear.GetEndPoint(), NPoint(110, 0));
    linear.SetDirection(1, NRectangle(10, 20, 100, 50));
    EXPECT_EQ(linear.GetStartPoint(), NPoint(0, 70));

    CRadialGradient radial;
    // The radius is half the diagonal: the square root of 30 * 30 + 40 * 40 is 50, so the circle
    // around the centre reaches the corners.
    radial.SetBounds(NRectangle(0, 0, 60, 80), 1.0f);
    EXPECT_FLOAT_EQ(radial.GetRadius(), 50.0f);
    EXPECT_EQ(radial.GetStartCenter(), NPoint(30, 40));
    EXPECT_EQ(radial.GetKind(), kCGradientRadial);
    radial.Clear();
    EXPECT_FLOAT_EQ(radial.GetRadius(), 0.0f);
}

TEST(CFont, KindsGiveFamilySizeAndWeight)
{
    // Kinds 4 to 7 repeat the sizes and families of 0 to 3 in bold. Values outside the range, such
    // as 9 and -1, get the same font as kind 7.
    struct Case
    {
        int32_t kind;
        float size;
        bool bold;
        const char* family;
    } cases[] = {{0, 10, false, "Segoe UI"},
                 {1, 12, false, "Segoe UI"},
                 {2, 8, false, "Segoe UI"},
                 {3, 7, false, "Lucida Sans Unicode"},
                 {4, 10, true, "Segoe UI"},
                 {5, 12, true, "Segoe UI"},
                 {6, 8, true, "Segoe UI"},
                 {7, 7, true, "Lucida Sans Unicode"},
                 {9, 7, true, "Lucida Sans Unicode"},
                 {-1, 7, true, "Lucida Sans Unicode"}};
    for (const Case& c : cases)
    {
        CFont font(c.kind);
        EXPECT_FLOAT_EQ(font.GetSize(), c.size) << c.kind;
        EXPECT_EQ(font.IsBold(), c.bold) << c.kind;
        EXPECT_EQ(std::string(font.GetFamily().GetUTF8()), c.family) << c.kind;
    }
}
