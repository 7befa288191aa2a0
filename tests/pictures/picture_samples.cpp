/*
 * Builds small pictures in memory as byte strings, along two routes. Ordinary PNG, JPEG and GIF
 * pictures go through an encoder that writes into a string or buffer, with pixels computed from
 * position so that the same arguments draw the same picture. The special JPEGs are put together
 * from marker segments: quantisation table, frame header, Huffman tables, then scan headers with
 * or without entropy-coded bits. That order matters, because a decoder needs the tables and the
 * frame before the scan that uses them. The last two functions work on finished bytes, one
 * patching a PNG's size and the other finding where pixel data begins.
 */
#include "pictures/picture_samples.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <gif_lib.h>
#include <jpeglib.h>

namespace kelvanto::testing {
namespace {

// Red grows from left to right and green from top to bottom, while blue alternates between 40 and
// 220 on a board of 8 x 8 squares. The divisor is at least 1, so a picture one pixel wide or high
// does not divide by zero.
juce::Colour sampleColour(int x, int y, int width, int height)
{
    const auto r = static_cast<juce::uint8>(255 * x / std::max(1, width - 1));
    const auto g = static_cast<juce::uint8>(255 * y / std::max(1, height - 1));
    const auto b = static_cast<juce::uint8>((x / 8 + y / 8) % 2 == 0 ? 40 : 220);
    return juce::Colour(r, g, b);
}

// High byte first, the order JPEG uses for lengths and sizes.
void append16(std::string& out, unsigned value)
{
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

// Low byte first, the order GIF uses.
void appendLittle16(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// A marker segment: the marker, its length (counting itself) and the payload.
void segment(std::string& out, unsigned char marker, const std::string& payload)
{
    out += '\xFF';
    out += static_cast<char>(marker);
    append16(out, static_cast<unsigned>(payload.size() + 2));
    out += payload;
}

// The leading zero byte selects 8-bit entries and table number 0, which the frame header's
// components refer to. The 64 steps of 1 leave coefficients unscaled.
std::string quantisationTable()
{
    std::string table(1, '\0');
    table.append(64, '\1');
    return table;
}

// Height comes before width, as JPEG demands. Each component is sampled 1 x 1, so all have the
// same number of blocks and one block count serves every scan.
std::string frameHeader(int width, int height, int components)
{
    std::string frame;
    frame += '\x08';
    append16(frame, static_cast<unsigned>(height));
    append16(frame, static_cast<unsigned>(width));
    frame += static_cast<char>(components);
    for (int c = 1; c <= components; ++c) {
        frame += static_cast<char>(c);
        frame += '\x11';
        frame += '\0';
    }
    return frame;
}

// DC table 0: one code, "0", for difference category 0. AC table 0: fifteen 4-bit codes, the
// value r standing for an end-of-band run of class r.
std::string huffmanTables()
{
    std::string tables;
    std::string dc(1, '\x00');
    std::string counts(16, '\0');
    counts[0] = 1;
    dc += counts;
    dc += '\x00';
    segment(tables, 0xC4, dc);
    std::string ac(1, '\x10');
    counts.assign(16, '\0');
    // Fifteen codes of four bits run from 0000 to 1110, leaving 1111 unused because JPEG reserves
    // the all-ones code. The code for class r is therefore r itself, which lets endOfBandRuns
    // write r directly as four bits.
    counts[3] = 15;
    ac += counts;
    for (int r = 0; r < 15; ++r)
        ac += static_cast<char>(r << 4);
    segment(tables, 0xC4, ac);
    return tables;
}

// A scan of one component using DC and AC table 0. `ss` to `se` is the range of coefficients; `ah`
// and `al` are the previous and the current lowest bit sent, packed into one byte, with `ah` 0 for
// a first scan.
std::string scanHeader(int component, int ss, int se, int ah, int al)
{
    std::string scan;
    scan += '\x01';
    scan += static_cast<char>(component);
    scan += '\x00';
    scan += static_cast<char>(ss);
    scan += static_cast<char>(se);
    scan += static_cast<char>((ah << 4) | al);
    return scan;
}

// Entropy-coded bits, most significant first, with a zero stuffed after every 0xFF byte.
class BitWriter {
public:
    void put(unsigned bits, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = static_cast<unsigned>((byte_ << 1) | ((bits >> i) & 1u));
            if (++filled_ == 8)
                flush();
        }
    }
    // Fills the last byte with one bits, as JPEG asks, then gives the string away, so the writer
    // is done after this call. The loop ends because flush sets `filled_` back to 0.
    std::string finish()
    {
        while (filled_ != 0)
            put(1, 1);
        return std::move(out_);
    }

private:
    void flush()
    {
        out_ += static_cast<char>(byte_);
        if (byte_ == 0xFF)
            out_ += '\0';
        byte_ = 0;
        filled_ = 0;
    }
    std::string out_;
    unsigned byte_ = 0;
    int filled_ = 0;
};

// Every block of the scan ends its band at once: end-of-band runs that cover `blocks` blocks.
std::string endOfBandRuns(long blocks)
{
    // A run of class r covers 2^r blocks plus the number in the r bits after its code. The
    // longest, class 14 with all bits set, covers 32767 blocks; bigger counts take several runs.
    // For 64 blocks r climbs to 6 and extra is 0, so 0110 000000 is written and padded to the
    // bytes 0x60 0x3F.
    BitWriter bits;
    while (blocks > 0) {
        int r = 14;
        long extra = (1L << 14) - 1;
        if (blocks < (1L << 15) - 1) {
            r = 0;
            while ((2L << r) <= blocks)
                ++r;
            extra = blocks - (1L << r);
        }
        bits.put(static_cast<unsigned>(r), 4);
        if (r > 0)
            bits.put(static_cast<unsigned>(extra), r);
        blocks -= (1L << r) + (r > 0 ? extra : 0);
    }
    return bits.finish();
}

// One 0 bit per block says that its DC value equals the one before, so all stay at zero, which
// decodes to mid-grey.
std::string zeroDifferences(long blocks)
{
    BitWriter bits;
    for (long i = 0; i < blocks; ++i)
        bits.put(0, 1);
    return bits.finish();
}

}  // namespace

std::string pngPicture(int width, int height)
{
    // The image is not cleared on creation; the loop sets every pixel. The left column is fully
    // transparent, so the alpha channel carries real content.
    juce::Image picture(juce::Image::ARGB, width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelAt(x, y, sampleColour(x, y, width, height).withAlpha(static_cast<juce::uint8>(x == 0 ? 0 : 255)));
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(picture, out);
    return {static_cast<const char*>(out.getData()), out.getDataSize()};
}

std::string jpegPicture(int width, int height, bool progressive)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler must be in place before the compressor is created, since creation can
    // already report errors. The standard handler ends the process on a fatal error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Starting from null makes libjpeg allocate the buffer itself, which leaves freeing it to this
    // function.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    // This has to follow jpeg_set_defaults, which clears any scan script.
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            const auto colour = sampleColour(x, y, width, height);
            row[static_cast<std::size_t>(x) * 3] = colour.getRed();
            row[static_cast<std::size_t>(x) * 3 + 1] = colour.getGreen();
            row[static_cast<std::size_t>(x) * 3 + 2] = colour.getBlue();
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing flushes the remaining output and sets the final buffer and size. Destroying the
    // compressor does not free the buffer, so it can still be copied afterwards.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

std::string gifPicture(int width, int height, int frames, bool interlaced)
{
    std::string out;
    int error = 0;
    // giflib passes each piece of output to the lambda, which finds `out` again through UserData.
    // Returning the full length reports success.
    GifFileType* gif = EGifOpen(
        &out,
        [](GifFileType* file, const GifByteType* data, int length) {
            static_cast<std::string*>(file->UserData)
                ->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
            return length;
        },
        &error);
    if (gif == nullptr)
        throw std::runtime_error("giflib cannot write");
    std::vector<GifColorType> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[static_cast<std::size_t>(i)] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i),
                                                static_cast<GifByteType>((i * 3) % 256)};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    // The 89a version is needed for the graphics control extension written below, and must be
    // chosen before the screen descriptor writes the header.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    GifFreeMapObject(map);
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (int frame = 0; frame < frames; ++frame) {
        // A graphics control extension applies only to the image after it, so later frames have no
        // transparent colour.
        if (frame == 0) {
            GraphicsControlBlock control{};
            control.TransparentColor = 0;
            control.DisposalMode = DISPOSAL_UNSPECIFIED;
            GifByteType extension[4];
            const auto length = EGifGCBToExtension(&control, extension);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
        }
        EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr);
        // giflib writes lines in the order given, so interlacing is done here in four passes. For
        // a height of 30 these begin 0, 8, 16, 24, then 4, 12, 20, 28, then 2, 6, and finally the
        // odd rows.
        std::vector<int> order;
        if (interlaced) {
            for (const auto& [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
                for (int y = first; y < height; y += step)
                    order.push_back(y);
        } else {
            for (int y = 0; y < height; ++y)
                order.push_back(y);
        }
        // Index 0, the transparent one, goes to the first frame's top-left pixel alone; the
        // formula for the others gives 1 to 200.
        for (const int y : order) {
            for (int x = 0; x < width; ++x)
                line[static_cast<std::size_t>(x)] =
                    static_cast<GifPixelType>(x == 0 && y == 0 && frame == 0 ? 0 : 1 + (x * 7 + y * 13 + frame * 5) % 200);
            EGifPutLine(gif, line.data(), width);
        }
    }
    EGifCloseFile(gif, &error);
    return out;
}

std::string progressiveScanPicture(int width, int height, int components, int scans)
{
    std::string out("\xFF\xD8", 2);
    segment(out, 0xDB, quantisationTable());
    segment(out, 0xC2, frameHeader(width, height, components));
    out += huffmanTables();
    // Partial blocks at the edges count as whole ones: a width of 33 gives 5 blocks.
    const long blocks = static_cast<long>((width + 7) / 8) * ((height + 7) / 8);
    int written = 0;
    for (int c = 1; c <= components && written < scans; ++c, ++written) {
        segment(out, 0xDA, scanHeader(c, 0, 0, 0, 0));
        out += zeroDifferences(blocks);
    }
    // The same bytes serve first and refining scans, because no coefficient ever becomes non-zero
    // and so no correction bits are due. With 3 components and 60 scans, 3 are DC, 42 cover
    // coefficient 1 of all components, 14 cover coefficient 2 of the first, and the last opens
    // coefficient 2 of the second.
    const auto bands = endOfBandRuns(blocks);
    for (int k = 1; k <= 63 && written < scans; ++k)
        for (int c = 1; c <= components && written < scans; ++c)
            for (int al = 13; al >= 0 && written < scans; --al, ++written) {
                // The first scan of the coefficient sends its bits from 13 up, each later one bit more.
                segment(out, 0xDA, al == 13 ? scanHeader(c, k, k, 0, 13) : scanHeader(c, k, k, al + 1, al));
                out += bands;
            }
    out += "\xFF\xD9";
    return out;
}

std::string emptyScanJpeg(int width, int height, int scans)
{
    std::string out("\xFF\xD8", 2);
    segment(out, 0xDB, quantisationTable());
    segment(out, 0xC2, frameHeader(width, height, 1));
    out += huffmanTables();
    // This DC scan header comes on top of the `scans` AC ones and has no data either.
    segment(out, 0xDA, scanHeader(1, 0, 0, 0, 0));
    for (int i = 0; i < scans; ++i)
        segment(out, 0xDA, scanHeader(1, 1, 63, 0, 0));
    out += "\xFF\xD9";
    return out;
}

std::string jpegWithoutScanData(int width, int height)
{
    std::string out("\xFF\xD8", 2);
    segment(out, 0xDB, quantisationTable());
    segment(out, 0xC0, frameHeader(width, height, 1));
    out += huffmanTables();
    segment(out, 0xDA, scanHeader(1, 0, 63, 0, 0));
    out += "\xFF\xD9";
    return out;
}

std::string gifWithFrame(int screenWidth, int screenHeight, int left, int top, int frameWidth, int frameHeight)
{
    std::string out = "GIF89a";
    appendLittle16(out, static_cast<unsigned>(screenWidth));
    appendLittle16(out, static_cast<unsigned>(screenHeight));
    out += '\x80';  // a global colour table of two colours
    out += '\0';
    out += '\0';
    out += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
    out += ',';
    // The frame's place and size are written as given, not fitted to the screen, so a caller can
    // describe a frame that reaches beyond it.
    appendLittle16(out, static_cast<unsigned>(left));
    appendLittle16(out, static_cast<unsigned>(top));
    appendLittle16(out, static_cast<unsigned>(frameWidth));
    appendLittle16(out, static_cast<unsigned>(frameHeight));
    out += '\0';
    out += '\x02';  // LZW minimum code size
    // The first byte is the sub-block's length. Codes are three bits wide, lowest bits first: 0x44
    // 0x01 yields 4 (clear), 0 (the colour) and 5 (end), so the data holds one pixel before its
    // first end code, whatever the frame's size.
    out += std::string("\x04\x44\x01\x44\x01", 5);  // clear, colour 0, end: twice
    out += '\0';
    out += ';';
    return out;
}

std::string withPngSize(std::string png, unsigned width, unsigned height)
{
    // Width starts at byte 16, after the 8-byte signature and the chunk's length and type, and
    // height at byte 20, both high byte first. The chunk's checksum keeps its old value.
    for (int i = 0; i < 4; ++i) {
        png[static_cast<std::size_t>(16 + i)] = static_cast<char>((width >> (24 - 8 * i)) & 0xFF);
        png[static_cast<std::size_t>(20 + i)] = static_cast<char>((height >> (24 - 8 * i)) & 0xFF);
    }
    return png;
}

// Expects a complete picture; anything without a PNG or JPEG start is read as a GIF.
std::size_t imageDataOffset(const std::string& picture)
{
    if (picture.rfind("\x89PNG", 0) == 0)
        return picture.find("IDAT") + 4;
    if (picture.rfind("\xFF\xD8", 0) == 0) {
        const auto scan = picture.find("\xFF\xDA");
        const auto length = (static_cast<unsigned char>(picture[scan + 2]) << 8) | static_cast<unsigned char>(picture[scan + 3]);
        // The length counts its own two bytes but not the marker's, hence the 2 added.
        return scan + 2 + static_cast<std::size_t>(length);
    }
    const auto flags = static_cast<unsigned char>(picture[10]);
    // The header and screen descriptor take 13 bytes. A colour table of size code n has 2 << n
    // entries of three bytes, so code 7 means 768 bytes.
    std::size_t position = 13 + ((flags & 0x80) != 0 ? 3u * (2u << (flags & 7)) : 0u);
    while (picture[position] == '!') {
        // Skips the introducer and label, then each sub-block by its length byte until the empty
        // one that ends the extension.
        position += 2;
        while (picture[position] != '\0')
            position += static_cast<unsigned char>(picture[position]) + 1u;
        ++position;
    }
    const auto frameFlags = static_cast<unsigned char>(picture[position + 9]);
    // Passes the 10-byte image descriptor, a local colour table if present and the LZW code size,
    // landing on the first sub-block's length byte. For gifWithFrame that is 19 + 10 + 1 = 30.
    return position + 10 + ((frameFlags & 0x80) != 0 ? 3u * (2u << (frameFlags & 7)) : 0u) + 1;
}

}  // namespace kelvanto::testing
