// Draws and encodes the programs' images and icon, and the damaged and odd JPEGs the tests
// load.
//
//   make_images <resources folder> <test fixtures folder>
//
// Everything is computed from fixed numbers, with no clock and no outside input, so running
// it again gives the same bytes.
//
// resources/discs_mask.jpg  256 × 64: four 64 × 64 shapes, white where opaque, soft edges
// resources/clouds.jpg      1024 × 256: clouds that tile in both directions
// Both baseline, 8-bit greyscale, with restart intervals (32 and 128 MCUs) and XMP (APP1),
// Photoshop (APP13) and Adobe (APP14) segments ahead of the image data.
// resources/kaleidoscope.ico, kaleidoscope-16.png, kaleidoscope-32.png
//                           the programs' icon, a kaleidoscope rosette, at 32 × 32 and
//                           16 × 16 in 16 colours (one of them transparent)
// resources/kaleidoscope-192.png, kaleidoscope-512.png
//                           the same rosette for the web page's app icon
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// ---- the disc mask -----------------------------------------------------------------------

// Each shape gives the opacity 0 … 1 at (x, y) in [−1, 1]², the cell's centre at the origin.
using Shape = std::function<double(double x, double y)>;

// A disc: solid in the middle, melting into the dark over its outer third.
double softDisc(double x, double y)
{
    const double r = std::hypot(x, y);
    return 1.0 - smoothstep(0.42, 0.92, r);
}

// A ring with a faint glow inside it.
double ring(double x, double y)
{
    const double r = std::hypot(x, y);
    const double band = std::exp(-std::pow((r - 0.66) / 0.11, 2.0));
    const double glow = 0.22 * (1.0 - smoothstep(0.0, 0.6, r));
    return std::min(1.0, band + glow) * (1.0 - smoothstep(0.86, 0.96, r));
}

// Six petals around a bright heart, each petal lighter towards its tip.
double petals(double x, double y)
{
    const double r = std::hypot(x, y), theta = std::atan2(y, x);
    const double reach = 0.9 * (0.28 + 0.72 * std::pow(std::fabs(std::cos(3.0 * theta)), 0.8));
    const double inside = 1.0 - smoothstep(reach - 0.1, reach + 0.02, r);
    const double shade = 1.0 - 0.35 * smoothstep(0.15, 0.9, r);
    const double heart = 1.0 - smoothstep(0.08, 0.2, r);
    return std::min(1.0, inside * shade + heart);
}

// A five-pointed star with a soft halo.
double star(double x, double y)
{
    const double r = std::hypot(x, y);
    double theta = std::atan2(x, y);  // 0 points up
    const double sector = 2.0 * M_PI / 5.0;
    theta = std::fmod(std::fabs(theta), sector);
    theta = std::min(theta, sector - theta) / (sector / 2.0);  // 0 at a point, 1 between two
    const double outer = 0.86, inner = 0.36;
    // The edge between a point and the next valley is a straight line, not an arc.
    const double a = M_PI / 5.0 * theta;
    const double pointX = 0.0, pointY = outer;
    const double valleyX = inner * std::sin(M_PI / 5.0), valleyY = inner * std::cos(M_PI / 5.0);
    const double dirX = std::sin(a), dirY = std::cos(a);
    // Intersect the ray at angle a with the segment from the point to the valley.
    const double ex = valleyX - pointX, ey = valleyY - pointY;
    const double reach = (pointX * ey - pointY * ex) / (dirX * ey - dirY * ex);
    const double body = 1.0 - smoothstep(reach - 0.05, reach + 0.02, r);
    const double halo = 0.3 * (1.0 - smoothstep(0.2, 0.95, r));
    return std::min(1.0, body + halo);
}

Bytes drawDiscMask(int &width, int &height)
{
    width = 256;
    height = 64;
    const Shape shapes[4] = {softDisc, ring, petals, star};
    Bytes image(std::size_t(width) * height);
    const int samples = 4;  // per axis, for smooth edges
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Shape &shape = shapes[x / 64];
            double sum = 0.0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const double px = (x % 64 + (sx + 0.5) / samples) / 32.0 - 1.0;
                    const double py = (y + (sy + 0.5) / samples) / 32.0 - 1.0;
                    sum += shape(px, py);
                }
            image[std::size_t(y) * width + x] =
                static_cast<std::uint8_t>(std::lround(255.0 * sum / (samples * samples)));
        }
    return image;
}

// ---- the clouds --------------------------------------------------------------------------

// Gradient noise on a lattice that wraps around, so the image tiles in both directions.
class PeriodicNoise {
public:
    PeriodicNoise(int periodX, int periodY, std::uint32_t seed)
        : periodX(periodX), periodY(periodY), angles(std::size_t(periodX) * periodY)
    {
        // Each lattice point's gradient direction comes from a hash of its place, so that
        // neighbouring points are unrelated (successive values of a simple generator are not,
        // and give the clouds a grain).
        for (int iy = 0; iy < periodY; ++iy)
            for (int ix = 0; ix < periodX; ++ix) {
                std::uint64_t h = (std::uint64_t(seed) << 32) ^ (std::uint64_t(iy) << 16) ^ ix;
                h ^= h >> 33;
                h *= 0xff51afd7ed558ccdull;
                h ^= h >> 33;
                h *= 0xc4ceb9fe1a85ec53ull;
                h ^= h >> 33;
                angles[std::size_t(iy) * periodX + ix] = (h >> 40) * (2.0 * M_PI / 16777216.0);
            }
    }

    // x, y in lattice cells; about −0.7 … 0.7.
    double at(double x, double y) const
    {
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        const double u = fade(fx), v = fade(fy);
        const double n00 = dot(x0, y0, fx, fy), n10 = dot(x0 + 1, y0, fx - 1, fy);
        const double n01 = dot(x0, y0 + 1, fx, fy - 1), n11 = dot(x0 + 1, y0 + 1, fx - 1, fy - 1);
        return (n00 * (1 - u) + n10 * u) * (1 - v) + (n01 * (1 - u) + n11 * u) * v;
    }

private:
    static double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    double dot(int ix, int iy, double dx, double dy) const
    {
        const double angle = angles[std::size_t(wrap(iy, periodY)) * periodX + wrap(ix, periodX)];
        return std::cos(angle) * dx + std::sin(angle) * dy;
    }
    static int wrap(int i, int period) { return ((i % period) + period) % period; }

    int periodX, periodY;
    std::vector<double> angles;
};

Bytes drawClouds(int &width, int &height)
{
    width = 1024;
    height = 256;
    // Octaves from 128-pixel cells down to 4-pixel ones; each cell size divides both sides.
    std::vector<PeriodicNoise> octaves;
    for (int cell = 128, k = 0; cell >= 8; cell /= 2, ++k)
        octaves.emplace_back(width / cell, height / cell, 0x5eed0000u + k);

    Bytes image(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double sum = 0.0, amplitude = 1.0;
            int cell = 128;
            for (const PeriodicNoise &octave : octaves) {
                sum += amplitude * octave.at(double(x) / cell, double(y) / cell);
                amplitude *= 0.5;
                cell /= 2;
            }
            // Thin the haze out into clouds with bright, soft-edged tops.
            const double density = smoothstep(-0.15, 0.6, sum);
            const double tone = std::pow(density, 1.15);
            image[std::size_t(y) * width + x] = static_cast<std::uint8_t>(std::lround(255.0 * tone));
        }
    return image;
}

// ---- the icon ---------------------------------------------------------------------------

struct Colour {
    std::uint8_t r, g, b;
};

// Index 0 is transparent; the other fifteen paint the rosette.
const Colour kIconPalette[16] = {
    {0, 0, 0},       {20, 16, 56},    {52, 34, 120},   {98, 52, 168},
    {160, 66, 196},  {226, 82, 160},  {255, 128, 124}, {255, 176, 70},
    {255, 222, 96},  {255, 250, 214}, {62, 178, 102},  {34, 142, 162},
    {70, 208, 226},  {168, 226, 255}, {255, 255, 255}, {132, 120, 168},
};

// The rosette's colour at (x, y) in [−1, 1]², or transparent outside it: eight petals
// folded like a kaleidoscope's wedges, a ring of dots between them, a gold star and a white
// heart, inside a dark rim.
bool rosette(double x, double y, double rgb[3])
{
    const double r = std::hypot(x, y);
    if (r > 1.0)
        return false;
    const double wedge = M_PI / 4;  // eight petals
    double theta = std::fmod(std::atan2(y, x) + 2 * M_PI, wedge);
    theta = std::min(theta, wedge - theta);  // mirrored in each wedge: 0 … π/8
    auto set = [&](const Colour &c) {
        rgb[0] = c.r;
        rgb[1] = c.g;
        rgb[2] = c.b;
        return true;
    };
    auto mix = [&](const Colour &a, const Colour &b, double t) {
        rgb[0] = a.r + (b.r - a.r) * t;
        rgb[1] = a.g + (b.g - a.g) * t;
        rgb[2] = a.b + (b.b - a.b) * t;
        return true;
    };
    if (r > 0.9)
        return set(kIconPalette[1]);
    if (r < 0.14)
        return set(kIconPalette[14]);
    const double star = 0.3 + 0.12 * std::cos(8 * theta);
    if (r < star)
        return mix(kIconPalette[8], kIconPalette[7], (r - 0.14) / (star - 0.14));
    const double petal = 0.32 + 0.52 * std::pow(std::cos(4 * theta), 1.5);
    if (r < petal)
        return mix(kIconPalette[5], kIconPalette[6], (r - star) / std::max(petal - star, 1e-6));
    const double dotX = 0.7 * std::cos(wedge / 2), dotY = 0.7 * std::sin(wedge / 2);
    if (std::hypot(r * std::cos(theta) - dotX, r * std::sin(theta) - dotY) < 0.11)
        return set(kIconPalette[12]);
    return mix(kIconPalette[3], kIconPalette[2], (r - 0.3) / 0.6);
}

// The icon at size × size: palette indices, top row first.
std::vector<std::uint8_t> drawIcon(int size)
{
    std::vector<std::uint8_t> indices(std::size_t(size) * size);
    const int samples = 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[3] = {0, 0, 0};
            int inside = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const double px = (x + (sx + 0.5) / samples) / size * 2 - 1;
                    const double py = (y + (sy + 0.5) / samples) / size * 2 - 1;
                    double rgb[3];
                    if (rosette(px, py, rgb)) {
                        ++inside;
                        for (int c = 0; c < 3; ++c)
                            sum[c] += rgb[c];
                    }
                }
            if (inside * 2 < samples * samples)
                continue;  // index 0: transparent
            int best = 1;
            double bestDistance = 1e30;
            for (int i = 1; i < 16; ++i) {
                const double dr = sum[0] / inside - kIconPalette[i].r;
                const double dg = sum[1] / inside - kIconPalette[i].g;
                const double db = sum[2] / inside - kIconPalette[i].b;
                const double distance = dr * dr + dg * dg + db * db;
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = i;
                }
            }
            indices[std::size_t(y) * size + x] = static_cast<std::uint8_t>(best);
        }
    return indices;
}

void putLittle(Bytes &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// One image of an icon file: a bitmap header of twice the height, the palette, the colour
// rows at 4 bits a pixel and the transparency mask at 1 bit, both bottom row first and each
// row padded to 4 bytes.
Bytes iconImage(const std::vector<std::uint8_t> &indices, int size)
{
    const int colourStride = (size / 2 + 3) / 4 * 4, maskStride = ((size + 7) / 8 + 3) / 4 * 4;
    Bytes out;
    putLittle(out, 40, 4);
    putLittle(out, size, 4);
    putLittle(out, size * 2, 4);
    putLittle(out, 1, 2);   // planes
    putLittle(out, 4, 2);   // bits a pixel
    putLittle(out, 0, 4);   // no compression
    putLittle(out, (colourStride + maskStride) * size, 4);
    putLittle(out, 0, 4);
    putLittle(out, 0, 4);
    putLittle(out, 16, 4);  // colours used
    putLittle(out, 0, 4);
    for (const Colour &c : kIconPalette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = size - 1; y >= 0; --y) {
        Bytes row(colourStride, 0);
        for (int x = 0; x < size; ++x)
            row[x / 2] |= static_cast<std::uint8_t>(indices[std::size_t(y) * size + x] << (x % 2 ? 0 : 4));
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = size - 1; y >= 0; --y) {
        Bytes row(maskStride, 0);
        for (int x = 0; x < size; ++x)
            if (indices[std::size_t(y) * size + x] == 0)
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// An icon file holding the 32 × 32 and the 16 × 16 image.
Bytes iconFile(const std::vector<std::uint8_t> &large, const std::vector<std::uint8_t> &small)
{
    const Bytes images[2] = {iconImage(large, 32), iconImage(small, 16)};
    const int sizes[2] = {32, 16};
    Bytes out;
    putLittle(out, 0, 2);
    putLittle(out, 1, 2);  // an icon
    putLittle(out, 2, 2);
    std::uint32_t offset = 6 + 2 * 16;
    for (int i = 0; i < 2; ++i) {
        out.push_back(static_cast<std::uint8_t>(sizes[i]));
        out.push_back(static_cast<std::uint8_t>(sizes[i]));
        out.push_back(16);  // colours
        out.push_back(0);
        putLittle(out, 1, 2);
        putLittle(out, 4, 2);
        putLittle(out, static_cast<std::uint32_t>(images[i].size()), 4);
        putLittle(out, offset, 4);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const Bytes &image : images)
        out.insert(out.end(), image.begin(), image.end());
    return out;
}

// The icon as a 4-bit palette PNG, index 0 transparent, with no chunk that changes by itself.
bool writeIconPng(const std::string &path, const std::vector<std::uint8_t> &indices, int size)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool written = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, size, size, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_color palette[16];
        for (int i = 0; i < 16; ++i)
            palette[i] = {kIconPalette[i].r, kIconPalette[i].g, kIconPalette[i].b};
        png_set_PLTE(png, info, palette, 16);
        png_byte transparent = 0;
        png_set_tRNS(png, info, &transparent, 1, nullptr);
        png_write_info(png, info);
        png_set_packing(png);
        for (int y = 0; y < size; ++y)
            png_write_row(png, const_cast<png_bytep>(&indices[std::size_t(y) * size]));
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && written;
}

// ---- JPEG writing ------------------------------------------------------------------------

struct Metadata {
    std::string title;
    std::string description;
};

std::string xmpPacket(const Metadata &meta)
{
    std::string packet = "http://ns.adobe.com/xap/1.0/";
    packet.push_back('\0');
    packet +=
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
        "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + meta.title +
        "</rdf:li></rdf:Alt></dc:title>\n"
        "   <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + meta.description +
        "</rdf:li></rdf:Alt></dc:description>\n"
        "   <dc:creator><rdf:Seq><rdf:li>kaleidoscope image generator</rdf:li></rdf:Seq></dc:creator>\n"
        "  </rdf:Description>\n"
        " </rdf:RDF>\n"
        "</x:xmpmeta>\n";
    // Room for editors to grow the packet in place, as XMP writers leave it.
    for (int line = 0; line < 24; ++line)
        packet += std::string(99, ' ') + "\n";
    packet += "<?xpacket end=\"w\"?>";
    return packet;
}

// A Photoshop image-resource block holding an IPTC caption (record 2, dataset 120).
std::string photoshopBlock(const Metadata &meta)
{
    std::string iptc;
    iptc += '\x1c';
    iptc += '\x02';
    iptc += '\x78';
    iptc += static_cast<char>(meta.description.size() >> 8);
    iptc += static_cast<char>(meta.description.size() & 0xff);
    iptc += meta.description;

    std::string block = "Photoshop 3.0";
    block.push_back('\0');
    block += "8BIM";
    block += '\x04';
    block += '\x04';  // resource 0x0404: IPTC-NAA
    block += std::string(2, '\0');  // empty Pascal name, padded to even length
    const std::uint32_t size = static_cast<std::uint32_t>(iptc.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        block += static_cast<char>((size >> shift) & 0xff);
    block += iptc;
    if (iptc.size() % 2)
        block.push_back('\0');
    return block;
}

// A compressor writing into memory; bytes() ends it and hands over what it wrote.
class JpegInMemory {
public:
    JpegInMemory()
    {
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_compress(&cinfo);
        jpeg_mem_dest(&cinfo, &buffer, &size);
    }
    Bytes bytes()
    {
        jpeg_destroy_compress(&cinfo);
        Bytes out(buffer, buffer + size);
        std::free(buffer);
        return out;
    }

    jpeg_compress_struct cinfo;

private:
    jpeg_error_mgr errors;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
};

Bytes encodeJpeg(const Bytes &samples, int width, int height, int components,
                 unsigned restartInterval, const Metadata *meta, int quality = 92)
{
    JpegInMemory out;
    jpeg_compress_struct &cinfo = out.cinfo;
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.restart_interval = restartInterval;
    if (meta)
        cinfo.write_Adobe_marker = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    if (meta) {
        const std::string xmp = xmpPacket(*meta), photoshop = photoshopBlock(*meta);
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET *>(xmp.data()),
                          static_cast<unsigned>(xmp.size()));
        jpeg_write_marker(&cinfo, JPEG_APP0 + 13,
                          reinterpret_cast<const JOCTET *>(photoshop.data()),
                          static_cast<unsigned>(photoshop.size()));
    }
    const std::size_t rowLength = std::size_t(width) * components;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&samples[cinfo.next_scanline * rowLength]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return out.bytes();
}

// A stream of tables only: quantisation and Huffman tables between SOI and EOI, no image.
Bytes tablesOnlyJpeg()
{
    JpegInMemory out;
    out.cinfo.input_components = 1;
    out.cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&out.cinfo);
    jpeg_write_tables(&out.cinfo);
    return out.bytes();
}

// The offset of the first marker code after the two-byte SOI with the given code.
std::size_t findMarker(const Bytes &jpeg, std::uint8_t code)
{
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xff && jpeg[i + 1] == code)
            return i;
    std::fprintf(stderr, "marker %02x not found\n", code);
    std::exit(1);
}

bool writeFile(const std::string &path, const Bytes &bytes)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        if (file)
            std::fclose(file);
        return false;
    }
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_images <resources folder> <test fixtures folder>\n");
        return 2;
    }
    const std::string resources = argv[1], fixtures = argv[2];

    int width = 0, height = 0;
    const Bytes mask = drawDiscMask(width, height);
    const Metadata maskMeta{"Disc mask", "Four sprite shapes, 64 by 64 pixels each: a soft "
                                         "disc, a ring, six petals and a star. White is opaque."};
    const Bytes maskJpeg = encodeJpeg(mask, width, height, 1, 32, &maskMeta);
    const Bytes clouds = drawClouds(width, height);
    const Metadata cloudsMeta{"Clouds", "Soft clouds on a dark sky that tile in both directions. "
                                        "White is opaque."};
    const Bytes cloudsJpeg = encodeJpeg(clouds, width, height, 1, 128, &cloudsMeta);

    // Test fixtures: a colour image, a greyscale image with rows of 2 bytes, two images that
    // GLU rescales, a stream of
    // tables only, the mask cut off halfway through its image data, the mask with a second
    // frame header after its scan (an error only found once the rows are decoded), and bytes
    // that are no JPEG at all.
    Bytes colour(16 * 8 * 3);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t *p = &colour[(y * 16 + x) * 3];
            p[0] = static_cast<std::uint8_t>(x * 16);
            p[1] = static_cast<std::uint8_t>(y * 32);
            p[2] = 200;
        }
    Bytes narrow(2 * 16);
    for (int i = 0; i < 32; ++i)
        narrow[i] = static_cast<std::uint8_t>(i % 2 ? 230 : 20 + i * 4);
    // Sides that are not powers of two, which GLU rescales: a colour image 16 × 40 (the shape
    // with which the fuzzer first caught GLU reading past the samples) and a grey 1 × 300.
    Bytes tall(16 * 40 * 3);
    for (std::size_t i = 0; i < tall.size(); ++i)
        tall[i] = static_cast<std::uint8_t>((i * 7) % 251);
    Bytes sliver(300);
    for (std::size_t i = 0; i < sliver.size(); ++i)
        sliver[i] = static_cast<std::uint8_t>(i % 200 + 30);

    const std::size_t scan = findMarker(maskJpeg, 0xda);
    Bytes truncated(maskJpeg.begin(), maskJpeg.begin() + scan + (maskJpeg.size() - scan) / 2);
    Bytes secondFrame(maskJpeg.begin(), maskJpeg.end() - 2);
    const std::size_t frame = findMarker(maskJpeg, 0xc0);
    const std::size_t frameLength = (maskJpeg[frame + 2] << 8 | maskJpeg[frame + 3]) + 2;
    secondFrame.insert(secondFrame.end(), maskJpeg.begin() + frame,
                       maskJpeg.begin() + frame + frameLength);
    secondFrame.push_back(0xff);
    secondFrame.push_back(0xd9);
    const std::string notJpegText = "This is a text file, not a picture.\n";
    const Bytes notJpeg(notJpegText.begin(), notJpegText.end());

    const std::vector<std::uint8_t> icon32 = drawIcon(32), icon16 = drawIcon(16);

    const bool written =
        writeFile(resources + "/kaleidoscope.ico", iconFile(icon32, icon16)) &&
        writeIconPng(resources + "/kaleidoscope-32.png", icon32, 32) &&
        writeIconPng(resources + "/kaleidoscope-16.png", icon16, 16) &&
        writeIconPng(resources + "/kaleidoscope-192.png", drawIcon(192), 192) &&
        writeIconPng(resources + "/kaleidoscope-512.png", drawIcon(512), 512) &&
        writeFile(resources + "/discs_mask.jpg", maskJpeg) &&
        writeFile(resources + "/clouds.jpg", cloudsJpeg) &&
        writeFile(fixtures + "/colour.jpg", encodeJpeg(colour, 16, 8, 3, 0, nullptr, 95)) &&
        writeFile(fixtures + "/narrow.jpg", encodeJpeg(narrow, 2, 16, 1, 0, nullptr, 95)) &&
        writeFile(fixtures + "/tall_colour.jpg", encodeJpeg(tall, 16, 40, 3, 0, nullptr, 90)) &&
        writeFile(fixtures + "/sliver.jpg", encodeJpeg(sliver, 1, 300, 1, 0, nullptr, 90)) &&
        writeFile(fixtures + "/tables_only.jpg", tablesOnlyJpeg()) &&
        writeFile(fixtures + "/truncated.jpg", truncated) &&
        writeFile(fixtures + "/second_frame.jpg", secondFrame) &&
        writeFile(fixtures + "/not_a_jpeg.jpg", notJpeg);
    return written ? 0 : 1;
}
