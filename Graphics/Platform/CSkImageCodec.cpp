/*
 * Decodes PNG, JPEG and BMP bytes into RGBA pixels with premultiplied alpha, decodes 16-bit grey
 * PNGs unchanged in depth, and encodes pixels as PNG. Each decoder checks the signature, reads the
 * header, has AllocateImage check the size and set up the buffer, then fills the rows; a failure
 * leaves the image reset to its defaults. The library work is split into small steps that each arm
 * their own error jump and report failure as false, while reader and writer objects in the calling
 * function release the library structures. PNG and BMP colours are premultiplied in a last pass
 * over the finished image.
 */
#include "CSkImageCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <vector>

// libpng and libjpeg report errors by longjmp. The functions that call
// setjmp below hold no object with a destructor, so a jump skips nothing;
// buffers and library structures are owned by their callers.

namespace
{
// Divides c * a by 255 with rounding, using only shifts. For c 200 and a 128, t is 25728, t >> 8
// is 100, and (25728 + 100) >> 8 gives 100; the exact quotient is about 100.4.
inline uint8_t Premultiply(unsigned c, unsigned a)
{
    unsigned t = c * a + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

void PremultiplyRows(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes)
{
    for (int32_t y = 0; y < height; y++)
    {
        uint8_t* p = pixels + size_t(y) * size_t(rowBytes);
        for (int32_t x = 0; x < width; x++, p += 4)
        {
            unsigned a = p[3];
            // Opaque pixels would come out unchanged, so they are skipped.
            if (a != 255)
            {
                p[0] = Premultiply(p[0], a);
                p[1] = Premultiply(p[1], a);
                p[2] = Premultiply(p[2], a);
            }
        }
    }
}

bool AllocateImage(CSkDecodedImage& image, int64_t width, int64_t height, int32_t bytesPerPixel,
                   int32_t format)
{
    // This check comes first because it makes the later narrowing to int32_t lossless and keeps
    // the byte count within INT32_MAX.
    if (!CSkImageCodec::IsAllowedSize(width, height, bytesPerPixel))
        return false;
    int64_t rowBytes = width * bytesPerPixel;
    image.pixels.Clear();
    if (!image.pixels.SetSize(NIndex(rowBytes * height)))
        return false;
    image.width = int32_t(width);
    image.height = int32_t(height);
    image.rowBytes = int32_t(rowBytes);
    image.format = format;
    return true;
}

// PNG ------------------------------------------------------------------------

struct PNGInput
{
    // The bytes are borrowed, so they must outlive the reader.
    const uint8_t* data;
    size_t size;
    size_t position;
};

// libpng requires that an error handler does not return. The jump lands in whichever function last
// called setjmp on this png structure, so every step that calls libpng sets its own target before
// doing so.
void PNGError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void PNGWarning(png_structp, png_const_charp) {}

void PNGRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* input = static_cast<PNGInput*>(png_get_io_ptr(png));
    // The position starts at 8 in data of at least 8 bytes and moves only after this test, so it
    // never passes the size and the subtraction cannot wrap.
    if (length > input->size - input->position)
        png_error(png, "truncated");
    std::memcpy(out, input->data + input->position, length);
    input->position += length;
}

struct PNGReader
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    PNGInput input{};

    PNGReader(const uint8_t* data, size_t size)
    {
        // Reading starts behind the 8 signature bytes, which IsPNG has already compared.
        input = {data, size, 8};
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGError, PNGWarning);
        if (png != nullptr)
            info = png_create_info_struct(png);
    }
    ~PNGReader() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
    // A copy would destroy the same libpng structures twice, and libpng keeps a pointer to the
    // input member of the reader it was given.
    PNGReader(const PNGReader&) = delete;
    PNGReader& operator=(const PNGReader&) = delete;
};

struct PNGHeader
{
    png_uint_32 width;
    png_uint_32 height;
    int depth;
    int colorType;
};

bool PNGReadHeader(PNGReader* reader, PNGHeader* header)
{
    png_structp png = reader->png;
    png_infop info = reader->info;
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &reader->input, PNGRead);
    // Tells libpng that the signature is already consumed; without it, libpng would look for those
    // bytes at position 8 and fail.
    png_set_sig_bytes(png, 8);
    // With these limits, png_read_info raises an error on an oversized header, before any row
    // memory is needed.
    png_set_user_limits(png, png_uint_32(CSkImageCodec::kMaxDimension),
                        png_uint_32(CSkImageCodec::kMaxDimension));
    png_read_info(png, info);
    int interlace = 0;
    png_get_IHDR(png, info, &header->width, &header->height, &header->depth, &header->colorType, &interlace,
                 nullptr, nullptr);
    return true;
}

// Transforms that make every PNG 8-bit RGBA; false on a libpng error.
bool PNGSetRGBA(PNGReader* reader, const PNGHeader* header, size_t* rowBytes)
{
    png_structp png = reader->png;
    png_infop info = reader->info;
    if (setjmp(png_jmpbuf(png)))
        return false;
    // The expansions depend on the stored colour type and depth, which is why the header is read
    // first. A 4-bit palette image, for example, becomes 8-bit RGB here, and gains alpha below if
    // it has a tRNS chunk.
    if (header->colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (header->colorType == PNG_COLOR_TYPE_GRAY && header->depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (header->depth == 16)
        png_set_strip_16(png);
    if (header->colorType == PNG_COLOR_TYPE_GRAY || header->colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Adds an opaque fourth byte only where the pixels still have no alpha channel; real alpha is
    // left as it is.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // The row size reflects the requested transforms only after this update. The caller compares
    // it with four bytes a pixel before giving libpng any row pointers.
    png_read_update_info(png, info);
    *rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool PNGSetSwap(PNGReader* reader, size_t* rowBytes)
{
    png_structp png = reader->png;
    png_infop info = reader->info;
    if (setjmp(png_jmpbuf(png)))
        return false;
    // PNG stores 16-bit samples with the high byte first; swapping gives little-endian ones, so
    // the stored bytes 12 34 arrive as 34 12.
    png_set_swap(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    *rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool PNGReadRows(PNGReader* reader, png_bytepp rows)
{
    png_structp png = reader->png;
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Reads all passes of an interlaced image, which needs the rows of the whole image in memory
    // at once.
    png_read_image(png, rows);
    // Also reads the chunks after the pixels, so an error there fails the decode even though every
    // row has arrived.
    png_read_end(png, nullptr);
    return true;
}

bool IsPNG(const uint8_t* data, size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

bool ReadPNGRows(PNGReader& reader, CSkDecodedImage& image)
{
    // The row table lives here, outside the function that calls setjmp, so it is freed normally
    // after a libpng error.
    std::vector<png_bytep> rows(size_t(image.height));
    // The product y * rowBytes fits in 32 bits because AllocateImage bounded the size of the whole
    // image.
    for (int32_t y = 0; y < image.height; y++)
        rows[size_t(y)] = image.pixels.GetMutableBytes(y * image.rowBytes);
    return PNGReadRows(&reader, rows.data());
}

// JPEG -----------------------------------------------------------------------

struct JPEGError
{
    // Must stay the first member: JPEGExit receives a pointer to the manager and casts it to the
    // enclosing JPEGError to reach the jump buffer.
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void JPEGExit(j_common_ptr info) { longjmp(reinterpret_cast<JPEGError*>(info->err)->jump, 1); }

// Drops the text that libjpeg would otherwise print to stderr.
void JPEGMessage(j_common_ptr) {}

struct JPEGReader
{
    jpeg_decompress_struct info{};
    JPEGError error{};
    // Set once the decompressor exists, so the destructor does not destroy a structure that was
    // never created.
    bool created = false;

    ~JPEGReader()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

bool JPEGReadHeader(JPEGReader* reader, const uint8_t* data, size_t size)
{
    // The error manager has to be in place before jpeg_create_decompress, which can itself report
    // an error through it. The jump target is set before that call for the same reason.
    reader->info.err = jpeg_std_error(&reader->error.manager);
    reader->error.manager.error_exit = JPEGExit;
    reader->error.manager.output_message = JPEGMessage;
    if (setjmp(reader->error.jump))
        return false;
    jpeg_create_decompress(&reader->info);
    reader->created = true;
    // The source reads straight from the caller's bytes without copying them, so they must stay
    // valid until the last row is read.
    jpeg_mem_src(&reader->info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&reader->info, TRUE) != JPEG_HEADER_OK)
        return false;
    return true;
}

bool JPEGStart(JPEGReader* reader)
{
    if (setjmp(reader->error.jump))
        return false;
    // The output format must be chosen between reading the header and starting. libjpeg-turbo
    // fills the fourth byte with 255, so the rows are already valid premultiplied pixels and need
    // no later pass.
    reader->info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&reader->info);
    return reader->info.output_components == 4;
}

bool JPEGReadRows(JPEGReader* reader, uint8_t* pixels, int32_t rowBytes)
{
    if (setjmp(reader->error.jump))
        return false;
    // jpeg_read_scanlines advances output_scanline itself, so the loop has no counter of its own
    // and each row address follows from the library's position.
    while (reader->info.output_scanline < reader->info.output_height)
    {
        JSAMPROW row = pixels + size_t(reader->info.output_scanline) * size_t(rowBytes);
        if (jpeg_read_scanlines(&reader->info, &row, 1) != 1)
            return false;
    }
    // Comes after the last row, because libjpeg treats finishing early as an error.
    jpeg_finish_decompress(&reader->info);
    return true;
}

// PNG writing ----------------------------------------------------------------

void PNGWrite(png_structp png, png_bytep data, png_size_t length)
{
    // The io pointer is the NData given to png_set_write_fn; each piece libpng produces is
    // appended, so the output grows in file order.
    auto* out = static_cast<NData*>(png_get_io_ptr(png));
    out->AppendBytes(NIndex(length), data);
}

void PNGFlush(png_structp) {}

struct PNGWriter
{
    png_structp png = nullptr;
    png_infop info = nullptr;

    PNGWriter()
    {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGError, PNGWarning);
        if (png != nullptr)
            info = png_create_info_struct(png);
    }
    ~PNGWriter() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
    PNGWriter(const PNGWriter&) = delete;
    PNGWriter& operator=(const PNGWriter&) = delete;
};

// The rows of one image in the PNG's layout, converted one at a time into a
// single row buffer as libpng asks for them.
struct PNGRowSource
{
    // Both the pixels and the row buffer belong to the caller and must outlive the write. The row
    // needs width times the channel count of the chosen PNG colour type.
    const uint8_t* pixels = nullptr;
    size_t rowBytes = 0;
    int32_t width = 0;
    int32_t format = 0;
    bool opaque = false;
    uint8_t* row = nullptr;

    void Convert(int32_t y) const;
};

void PNGRowSource::Convert(int32_t y) const
{
    const uint8_t* in = pixels + size_t(y) * rowBytes;
    uint8_t* out = row;
    size_t count = size_t(width);
    if (format == 1)
    {
        // Grey 0 with the coverage as alpha.
        for (size_t x = 0; x < count; x++, out += 2)
        {
            out[0] = 0;
            out[1] = in[x];
        }
    }
    else if (format == 3 || opaque)
    {
        // Copies three of every four input bytes. The fourth is ignored for format 3 and known to
        // be 255 when opaque is set, so no colour needs dividing.
        for (size_t x = 0; x < count; x++, in += 4, out += 3)
            std::memcpy(out, in, 3);
    }
    else
    {
        // Unpremultiplied, rounding to nearest; opaque and empty pixels need
        // no division.
        for (size_t x = 0; x < count; x++, in += 4, out += 4)
        {
            unsigned a = in[3];
            if (a == 255)
                std::memcpy(out, in, 4);
            else if (a == 0)
                std::memset(out, 0, 4);
            else
            {
                // For a colour of 100 at alpha 128 this is (25500 + 64) / 128 = 199. The limit of
                // 255 catches colours greater than their alpha, which would otherwise wrap when
                // narrowed to a byte.
                for (int c = 0; c < 3; c++)
                    out[c] = uint8_t(std::min(255u, (in[c] * 255u + a / 2) / a));
                out[3] = uint8_t(a);
            }
        }
    }
}

bool PNGWriteImage(PNGWriter* writer, NData* out, png_uint_32 width, png_uint_32 height, int colorType,
                   const PNGRowSource* rows)
{
    png_structp png = writer->png;
    png_infop info = writer->info;
    // A libpng error in any call below returns here as false, possibly after part of the file has
    // been appended; the caller clears that output.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, PNGWrite, PNGFlush);
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < height; y++)
    {
        rows->Convert(int32_t(y));
        png_write_row(png, rows->row);
    }
    png_write_end(png, info);
    return true;
}

// BMP ------------------------------------------------------------------------

uint32_t ReadU32(const uint8_t* p)
{
    // Built byte by byte, so the result depends neither on the host's byte order nor on the
    // alignment of p.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// The value of a bit-field mask scaled to 8 bits.
struct BitField
{
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit BitField(uint32_t m) : mask(m)
    {
        // An absent channel keeps 0 bits, and Get then returns 0. The return also keeps the loop
        // below from searching for a set bit that does not exist.
        if (mask == 0)
            return;
        while (((mask >> shift) & 1) == 0)
            shift++;
        while (shift + bits < 32 && ((mask >> (shift + bits)) & 1) != 0)
            bits++;
    }
    uint8_t Get(uint32_t value) const
    {
        if (bits == 0)
            return 0;
        uint32_t v = (value & mask) >> shift;
        uint32_t maximum = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
        // Scales with rounding, so the largest field value becomes 255. Mask 0x7C00 gives shift 10
        // and 5 bits; a field value of 16 becomes (16 * 255 + 15) / 31 = 132. The product is
        // 64-bit because a wide field times 255 overflows 32 bits.
        return uint8_t((uint64_t(v) * 255 + maximum / 2) / maximum);
    }
};
} // namespace

bool CSkImageCodec::IsAllowedSize(int64_t width, int64_t height, int64_t bytesPerPixel)
{
    // Limiting each side first keeps the products below far from overflowing. 8192 by 8192 is
    // exactly kMaxPixels and passes, while 16384 by 16384 passes this test but fails the next.
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension)
        return false;
    if (width * height > kMaxPixels)
        return false;
    return width * height * bytesPerPixel <= int64_t(INT32_MAX);
}

bool CSkImageCodec::DecodePNGGray16(const uint8_t* data, size_t size, CSkDecodedImage& image)
{
    image = CSkDecodedImage();
    if (!IsPNG(data, size))
        return false;
    PNGReader reader(data, size);
    if (reader.info == nullptr)
        return false;
    PNGHeader header{};
    if (!PNGReadHeader(&reader, &header))
        return false;
    if (header.depth != 16 || header.colorType != PNG_COLOR_TYPE_GRAY)
        return false;
    size_t rowBytes = 0;
    // The row size must be exactly two bytes a sample, since AllocateImage lays the rows out that
    // way and libpng writes full rows into them.
    if (!PNGSetSwap(&reader, &rowBytes) || rowBytes != size_t(header.width) * 2)
        return false;
    if (!AllocateImage(image, header.width, header.height, 2, 2) || !ReadPNGRows(reader, image))
    {
        image = CSkDecodedImage();
        return false;
    }
    return true;
}

bool CSkImageCodec::DecodePNG(const uint8_t* data, size_t size, CSkDecodedImage& image)
{
    image = CSkDecodedImage();
    if (!IsPNG(data, size))
        return false;
    PNGReader reader(data, size);
    if (reader.info == nullptr)
        return false;
    PNGHeader header{};
    size_t rowBytes = 0;
    if (!PNGReadHeader(&reader, &header) || !PNGSetRGBA(&reader, &header, &rowBytes) ||
        rowBytes != size_t(header.width) * 4)
        return false;
    if (!AllocateImage(image, header.width, header.height, 4, 4) || !ReadPNGRows(reader, image))
    {
        image = CSkDecodedImage();
        return false;
    }
    // Done after all rows are read, because PNG stores colours that are not multiplied by alpha.
    PremultiplyRows(image.pixels.GetMutableBytes(), image.width, image.height, image.rowBytes);
    return true;
}

bool CSkImageCodec::DecodeJPEG(const uint8_t* data, size_t size, CSkDecodedImage& image)
{
    image = CSkDecodedImage();
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF)
        return false;
    JPEGReader reader;
    if (!JPEGReadHeader(&reader, data, size))
        return false;
    // Four-channel (CMYK) JPEGs have no conversion to RGB here.
    if (reader.info.jpeg_color_space == JCS_CMYK || reader.info.jpeg_color_space == JCS_YCCK)
        return false;
    // Checked from the header before JPEGStart, since starting can make libjpeg allocate working
    // memory that grows with the image.
    if (!IsAllowedSize(reader.info.image_width, reader.info.image_height, 4))
        return false;
    if (!JPEGStart(&reader) ||
        !AllocateImage(image, reader.info.output_width, reader.info.output_height, 4, 4) ||
        !JPEGReadRows(&reader, image.pixels.GetMutableBytes(), image.rowBytes))
    {
        image = CSkDecodedImage();
        return false;
    }
    return true;
}

bool CSkImageCodec::DecodeBMP(const uint8_t* data, size_t size, CSkDecodedImage& image)
{
    image = CSkDecodedImage();
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the fixed fields read
    // below lie inside the data.
    if (size < 54 || data[0] != 'B' || data[1] != 'M')
        return false;
    uint32_t offset = ReadU32(data + 10);
    uint32_t headerSize = ReadU32(data + 14);
    if (headerSize < 40 || uint64_t(14) + headerSize > size)
        return false;
    // The fields are signed 32-bit values widened to 64 bits, so even the most negative height can
    // be negated. A negative width is refused by IsAllowedSize.
    int64_t width = int32_t(ReadU32(data + 18));
    int64_t height = int32_t(ReadU32(data + 22));
    uint16_t planes = ReadU16(data + 26);
    uint16_t bits = ReadU16(data + 28);
    uint32_t compression = ReadU32(data + 30);
    uint32_t colorsUsed = ReadU32(data + 46);
    bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (planes != 1 || !IsAllowedSize(width, height, 4))
        return false;
    if (!(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32))
        return false;

    // Colour masks: in the header (56+ bytes), right after a 40-byte one for
    // bit fields, or the defaults.
    bool fields = compression == 3 || compression == 6;
    if (compression != 0 && !(fields && (bits == 16 || bits == 32)))
        return false;
    uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    if (bits == 16)
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (fields)
    {
        // The masks start at byte 54 either way: a longer header holds them there, and a 40-byte
        // one is followed by them.
        uint64_t at = 14 + 40;
        unsigned count = compression == 6 ? 4 : 3;
        if (at + uint64_t(count) * 4 > size)
            return false;
        for (unsigned i = 0; i < count; i++)
            masks[i] = ReadU32(data + at + i * 4);
        // The alpha mask sits at byte 66. The header length was checked against the data, so a
        // header of 56 bytes or more contains it.
        if (headerSize >= 56)
            masks[3] = ReadU32(data + 14 + 52);
    }

    uint32_t palette[256] = {};
    unsigned paletteSize = 0;
    if (bits <= 8)
    {
        // A count of 0, or one at or above the full range, means the full table. With 8 bits and
        // 16 colours used, only 16 entries (64 bytes) are read.
        paletteSize = colorsUsed != 0 && colorsUsed < (1u << bits) ? colorsUsed : (1u << bits);
        uint64_t at = 14 + uint64_t(headerSize);
        if (at + uint64_t(paletteSize) * 4 > size)
            return false;
        for (unsigned i = 0; i < paletteSize; i++)
            palette[i] = ReadU32(data + at + i * 4);
    }

    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 *
    // 4 gives 12 bytes for 9 bytes of colour.
    int64_t stride = ((width * bits + 31) / 32) * 4;
    // Covers every row at once, computed in 64 bits, so the pixel loop reads without further
    // bounds checks.
    if (uint64_t(offset) + uint64_t(stride) * uint64_t(height) > size)
        return false;
    if (!AllocateImage(image, width, height, 4, 4))
        return false;

    BitField red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    bool anyAlpha = false;
    uint8_t* pixels = image.pixels.GetMutableBytes();
    for (int64_t y = 0; y < height; y++)
    {
        // Files are stored bottom row first unless the height was negative; the output is top row
        // first in both cases.
        const uint8_t* row = data + offset + size_t(topDown ? y : height - 1 - y) * size_t(stride);
        uint8_t* out = pixels + size_t(y) * size_t(image.rowBytes);
        for (int64_t x = 0; x < width; x++, out += 4)
        {
            uint8_t r, g, b, a = 255;
            if (bits <= 8)
            {
                int64_t bit = x * bits;
                // The leftmost pixel is in the highest bits. With 4 bits a pixel, x 2 starts at
                // bit 8 and takes the high half of byte 1, and x 3 takes the low half with a shift
                // of 0.
                unsigned index = (row[bit / 8] >> (8 - bits - (bit % 8))) & ((1u << bits) - 1);
                // An index beyond a shortened palette gives black instead of reading an entry that
                // the file did not supply.
                uint32_t entry = index < paletteSize ? palette[index] : 0;
                b = uint8_t(entry), g = uint8_t(entry >> 8), r = uint8_t(entry >> 16);
            }
            else if (bits == 24)
            {
                const uint8_t* p = row + x * 3;
                b = p[0], g = p[1], r = p[2];
            }
            else
            {
                uint32_t value = bits == 16 ? ReadU16(row + x * 2) : ReadU32(row + x * 4);
                r = red.Get(value), g = green.Get(value), b = blue.Get(value);
                // Plain 32-bit pixels have no alpha mask, so the top byte is taken directly. With
                // neither that byte nor a mask, alpha stays 255.
                if (bits == 32 && !fields)
                    a = uint8_t(value >> 24);
                else if (masks[3] != 0)
                    a = alpha.Get(value);
                anyAlpha |= a != 0;
            }
            out[0] = r, out[1] = g, out[2] = b, out[3] = a;
        }
    }

    // A 32-bit bitmap whose alpha bytes are all 0 does not use them.
    if (bits >= 16 && !anyAlpha)
    {
        for (int64_t i = 3; i < int64_t(image.rowBytes) * height; i += 4)
            pixels[i] = 255;
    }
    // Must follow the alpha correction above: multiplying by an unused alpha of 0 first would turn
    // every colour black.
    PremultiplyRows(pixels, image.width, image.height, image.rowBytes);
    return true;
}

bool CSkImageCodec::Decode(const uint8_t* data, size_t size, CSkDecodedImage& image)
{
    if (data == nullptr || size == 0)
    {
        image = CSkDecodedImage();
        return false;
    }
    if (IsPNG(data, size))
        return DecodePNG(data, size, image);
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8)
        return DecodeJPEG(data, size, image);
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return DecodeBMP(data, size, image);
    image = CSkDecodedImage();
    return false;
}

bool CSkImageCodec::EncodePNG(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                              int32_t format, NData& png)
{
    png.Clear();
    int channels = format == 1 ? 2 : format == 3 ? 3 : format == 4 ? 4 : 0;
    int bytesPerPixel = format == 1 ? 1 : 4;
    // The row length is compared in 64 bits, so width times bytes a pixel cannot wrap. Rows may be
    // longer than the pixels need, but not shorter.
    if (channels == 0 || pixels == nullptr || !IsAllowedSize(width, height, channels) ||
        int64_t(rowBytes) < int64_t(width) * bytesPerPixel)
        return false;

    // Premultiplied pixels that are all opaque are written as RGB, as Cairo
    // does: a quarter less to compress, and they read back the same.
    PNGRowSource rows;
    rows.pixels = pixels;
    rows.rowBytes = size_t(rowBytes);
    rows.width = width;
    rows.format = format;
    if (format == 4)
    {
        unsigned all = 255;
        // Stops after the first row that holds a pixel with alpha below 255, since ANDing the
        // alphas keeps 255 only while all of them are 255.
        for (int32_t y = 0; y < height && all == 255; y++)
        {
            const uint8_t* in = pixels + size_t(y) * size_t(rowBytes);
            for (int32_t x = 0; x < width; x++)
                all &= in[size_t(x) * 4 + 3];
        }
        rows.opaque = all == 255;
        if (rows.opaque)
            channels = 3;
    }
    // Sized after the opacity test, which may lower the channel count from 4 to 3; Convert makes
    // the same choice from rows.opaque.
    std::vector<uint8_t> row(size_t(width) * size_t(channels));
    rows.row = row.data();

    PNGWriter writer;
    if (writer.info == nullptr)
        return false;
    int colorType = format == 1     ? PNG_COLOR_TYPE_GRAY_ALPHA
                    : channels == 3 ? PNG_COLOR_TYPE_RGB
                                    : PNG_COLOR_TYPE_RGBA;
    if (!PNGWriteImage(&writer, &png, png_uint_32(width), png_uint_32(height), colorType, &rows))
    {
        png.Clear();
        return false;
    }
    return true;
}
