#include "windows/BackgroundImage.h"

#include "base/RegularFile.h"
#include "windows/GifDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <vector>

namespace BackgroundImage
{
namespace
{
bool readBytes(juce::InputStream& in, juce::uint8* bytes, int count)
{
    return in.read(bytes, count) == count;
}

std::optional<juce::Point<int>> pngSize(juce::InputStream& in)
{
    // Signature, then the first chunk, which must be IHDR: length, type, width, height.
    juce::uint8 b[24];
    if (!readBytes(in, b, 24) || std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) != 0 ||
        std::memcmp(b + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const auto w = juce::ByteOrder::bigEndianInt(b + 16), h = juce::ByteOrder::bigEndianInt(b + 20);
    if (w > (juce::uint32)maxSide || h > (juce::uint32)maxSide)
        return juce::Point<int>(maxSide + 1, maxSide + 1);
    return juce::Point<int>((int)w, (int)h);
}

std::optional<juce::Point<int>> gifSize(juce::InputStream& in)
{
    // The decoder sizes its image by the first frame's descriptor, found after the
    // global colour table and any extension blocks.
    juce::uint8 b[13];
    if (!readBytes(in, b, 13) || (std::memcmp(b, "GIF87a", 6) != 0 && std::memcmp(b, "GIF89a", 6) != 0))
        return std::nullopt;
    if ((b[10] & 0x80) != 0)
        in.skipNextBytes(3 * (1 << ((b[10] & 7) + 1)));
    for (;;)
    {
        juce::uint8 kind = 0;
        if (!readBytes(in, &kind, 1))
            return std::nullopt;
        if (kind == ',')
        {
            // Position, size, flags; then a local colour table and the first code
            // size, which GIF bounds to 2-8.
            juce::uint8 d[9];
            if (!readBytes(in, d, 9))
                return std::nullopt;
            if ((d[8] & 0x80) != 0)
                in.skipNextBytes(3 * (1 << ((d[8] & 7) + 1)));
            juce::uint8 codeSize = 0;
            if (!readBytes(in, &codeSize, 1) || codeSize < 2 || codeSize > 8)
                return std::nullopt;
            return juce::Point<int>(juce::ByteOrder::littleEndianShort(d + 4),
                                    juce::ByteOrder::littleEndianShort(d + 6));
        }
        if (kind != '!')
            return std::nullopt;
        in.skipNextBytes(1); // the extension's label
        for (juce::uint8 length = 0;;)
        {
            if (!readBytes(in, &length, 1))
                return std::nullopt;
            if (length == 0)
                break;
            in.skipNextBytes(length);
        }
    }
}

std::optional<juce::Point<int>> jpegSize(juce::InputStream& in)
{
    juce::uint8 b[2];
    if (!readBytes(in, b, 2) || b[0] != 0xff || b[1] != 0xd8)
        return std::nullopt;
    for (;;)
    {
        juce::uint8 marker[2];
        if (!readBytes(in, marker, 2) || marker[0] != 0xff)
            return std::nullopt;
        if (marker[1] == 0xff) // fill byte
        {
            in.setPosition(in.getPosition() - 1);
            continue;
        }
        if (marker[1] == 0xd8 || (marker[1] >= 0xd0 && marker[1] <= 0xd7) || marker[1] == 0x01)
            continue; // markers without a length
        juce::uint8 l[2];
        if (!readBytes(in, l, 2))
            return std::nullopt;
        const int length = juce::ByteOrder::bigEndianShort(l);
        if (length < 2)
            return std::nullopt;
        const auto m = marker[1];
        if (m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc)
        {
            juce::uint8 f[5];
            if (!readBytes(in, f, 5))
                return std::nullopt;
            return juce::Point<int>(juce::ByteOrder::bigEndianShort(f + 3),
                                    juce::ByteOrder::bigEndianShort(f + 1));
        }
        if (m == 0xd9 || m == 0xda) // end of image, or scan data before any frame header
            return std::nullopt;
        in.skipNextBytes(length - 2);
    }
}
bool isPng(juce::InputStream& in)
{
    juce::uint8 b[8];
    return readBytes(in, b, 8) && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0;
}

// JUCE's PNG reader, built against the system libpng, returns from libpng's error
// callback where it must jump out of it, so a damaged PNG (a bad checksum, a cut-off
// chunk) crashes it. libpng's own simple reader recovers from its errors itself.
juce::Image decodePng(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        return {};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.getData(), bytes.getSize()))
        return {};
    if (png.width > (png_uint_32)maxSide || png.height > (png_uint_32)maxSide ||
        !isAcceptedSize({(int)png.width, (int)png.height}))
    {
        png_image_free(&png);
        return {};
    }
    // In memory a juce ARGB pixel is B, G, R, A with the colour premultiplied.
    png.format = PNG_FORMAT_BGRA;
    juce::Image image(juce::Image::ARGB, (int)png.width, (int)png.height, false, juce::SoftwareImageType());
    {
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
        if (pixels.pixelStride != 4 ||
            !png_image_finish_read(&png, nullptr, pixels.data, (png_int_32)pixels.lineStride, nullptr))
        {
            png_image_free(&png);
            return {};
        }
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                reinterpret_cast<juce::PixelARGB*>(pixels.getPixelPointer(x, y))->premultiply();
    }
    return image;
}
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr) {}

// JUCE's JPEG reader returns from libjpeg's fatal-error handler, which libjpeg does
// not allow (a damaged file then smashed the stack): here the handler jumps out.
juce::Image decodeJpeg(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        return {};
    // Everything with a destructor exists before the jump point.
    std::vector<juce::uint8> pixels;
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.output_message = jpegQuiet;
    if (setjmp(errors.jump) != 0)
    {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, static_cast<const unsigned char*>(bytes.getData()), (unsigned long)bytes.getSize());
    jpeg_read_header(&info, TRUE);
    if (!isAcceptedSize({(int)info.image_width, (int)info.image_height}))
    {
        jpeg_destroy_decompress(&info);
        return {};
    }
    info.out_color_space = JCS_EXT_BGRA; // opaque, so already premultiplied
    jpeg_start_decompress(&info);
    const auto stride = (size_t)info.output_width * 4;
    pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    const int width = (int)info.output_width, height = (int)info.output_height;
    jpeg_destroy_decompress(&info);

    juce::Image image(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData out(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        std::memcpy(out.getLinePointer(y), pixels.data() + stride * (size_t)y, stride);
    return image;
}

juce::Image decodeGif(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        return {};
    return GifDecoder::decode(bytes.getData(), bytes.getSize(), &isAcceptedSize);
}
} // namespace

bool isLoadableFile(const juce::File& file)
{
    return RegularFile::isReadable(file, maxBytes);
}

std::optional<juce::Point<int>> declaredSize(juce::InputStream& in)
{
    const auto start = in.getPosition();
    for (auto* reader : {&pngSize, &jpegSize, &gifSize})
    {
        in.setPosition(start);
        if (const auto size = reader(in))
            return size;
    }
    return std::nullopt;
}

bool isAcceptedSize(juce::Point<int> size)
{
    return size.x > 0 && size.y > 0 && size.x <= maxSide && size.y <= maxSide &&
           (juce::int64)size.x * size.y <= maxPixels;
}

juce::Image load(const juce::String& path)
{
    if (path.isEmpty() || !juce::File::isAbsolutePath(path))
        return {};
    const juce::File file(path);
    if (!isLoadableFile(file))
        return {};
    bool png = false, jpeg = false;
    {
        juce::FileInputStream in(file);
        if (!in.openedOk())
            return {};
        const auto size = declaredSize(in);
        if (!size || !isAcceptedSize(*size))
            return {};
        in.setPosition(0);
        png = isPng(in);
        in.setPosition(0);
        jpeg = jpegSize(in).has_value();
    }
    if (png)
        return decodePng(file);
    if (jpeg)
        return decodeJpeg(file);
    return decodeGif(file);
}
} // namespace BackgroundImage
