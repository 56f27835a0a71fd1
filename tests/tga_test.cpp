/*
 * Checks the TGA reader without OpenGL: which pixels it makes of given bytes, which code it
 * returns for files it refuses, and whether the generated pictures load. Two tables, decodedCases
 * and rejectedCases, hold complete files in memory; their tests write each one to disk and load it
 * into a new TGAImg. Load returns 1 on success, 2 for no data, 8 for broken content, 16 for
 * something other than a regular file, 32 for too large and 64 for an unsupported kind. The tests
 * of the generated set expect Texturen/ in the working directory.
 */
#include "texture/tga.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/tga_files.h"

namespace {

using namespace testsupport;

// Joins times copies of part; zero gives an empty buffer. The + comes from testsupport through the
// using directive, since std::vector has none of its own.
Bytes repeat(const Bytes& part, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) out = out + part;
    return out;
}

// A palette of 256 B, G, R entries where entry i is (i, 255 - i, 7) in R, G, B.
Bytes palette() {
    // Ends up with 768 bytes. Entry 200, for instance, is stored as 7, 55, 200 and must be read
    // back as 200, 55, 7.
    Bytes p;
    for (int i = 0; i < 256; ++i)
        p = p + Bytes{7, static_cast<unsigned char>(255 - i), static_cast<unsigned char>(i)};
    return p;
}

// One file the reader must accept, header included, with the result expected from the getters.
struct Decoded {
    const char* name;
    Bytes bytes;
    // What the getters must return, which may differ from the header: a width of 64 with an x
    // origin of 10 comes out as 54.
    int width, height, bpp;
    Bytes pixels;  // expected buffer, top row first
};

// Stored pixels are B, G, R(, A); the reader hands out R, G, B(, A).
const Bytes kBlueStored = {200, 20, 10}, kBlue = {10, 20, 200};
// The three channels differ in both colours, so a missing swap of red and blue cannot go
// unnoticed.
const Bytes kGreenStored = {30, 220, 40}, kGreen = {40, 220, 30};

// In the run-length cases the low seven bits of a packet's first byte, plus one, give the pixel
// count; the high bit marks a run of one colour. So 0x81 repeats a pixel twice, 0x00 copies one,
// and 0xFF and 0x7F both reach the maximum of 128. In the case that spans rows, 0x82 fills the
// bottom row and half of the top one, and the flip then puts blue, green above blue, blue.
std::vector<Decoded> decodedCases() {
    TgaHeader withId = trueColour(2, 1, 1, 24, 0);
    // Five bytes of 9 stand between header and pixel; a reader that did not skip them would return
    // 9, 9, 9.
    withId.idLength = 5;
    TgaHeader origin = trueColour(2, 64, 1, 24, 0x20);
    // The file's data holds 64 - 10 = 54 pixels, so a reader that kept the full width would run
    // out of bytes.
    origin.x0 = 10;
    return {
        {"raw 24 bit, bottom row first",
         tgaFile(trueColour(2, 2, 2, 24, 0), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
         2,
         2,
         24,
         {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}},
        {"raw 24 bit, top row first",
         tgaFile(trueColour(2, 2, 2, 24, 0x20), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
         2,
         2,
         24,
         {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}},
        // Common tools write the alpha-bit count (8) into the descriptor.
        {"raw 32 bit, alpha bits in descriptor",
         tgaFile(trueColour(2, 1, 2, 32, 8), {1, 2, 3, 40, 5, 6, 7, 80}),
         1,
         2,
         32,
         {7, 6, 5, 80, 3, 2, 1, 40}},
        {"raw 32 bit, top first with alpha bits",
         tgaFile(trueColour(2, 1, 2, 32, 0x28), {1, 2, 3, 40, 5, 6, 7, 80}),
         1,
         2,
         32,
         {3, 2, 1, 40, 7, 6, 5, 80}},
        {"rle run 0x81 and raw 0x00",
         tgaFile(trueColour(10, 3, 1, 24, 0),
                 Bytes{0x81} + kBlueStored + Bytes{0x00} + kGreenStored),
         3, 1, 24, kBlue + kBlue + kGreen},
        {"rle run 0xFF gives 128",
         tgaFile(trueColour(10, 128, 1, 24, 0), Bytes{0xFF} + kBlueStored), 128, 1, 24,
         repeat(kBlue, 128)},
        {"rle raw 0x7F copies 128",
         tgaFile(trueColour(10, 128, 1, 24, 0), Bytes{0x7F} + repeat(kGreenStored, 128)), 128, 1,
         24, repeat(kGreen, 128)},
        {"rle packets span rows, then flipped",
         tgaFile(trueColour(10, 2, 2, 24, 0),
                 Bytes{0x82} + kBlueStored + Bytes{0x00} + kGreenStored),
         2, 2, 24, kBlue + kGreen + kBlue + kBlue},
        {"rle 32 bit keeps alpha",
         tgaFile(trueColour(10, 2, 1, 32, 0x28), Bytes{0x81, 1, 2, 3, 99}),
         2,
         1,
         32,
         {3, 2, 1, 99, 3, 2, 1, 99}},
        {"colour-mapped raw, indices flipped",
         tgaFile(colourMapped(1, 2, 2), palette() + Bytes{1, 2, 3, 4}),
         2,
         2,
         8,
         {3, 4, 1, 2}},
        {"colour-mapped rle",
         tgaFile(colourMapped(9, 3, 1), palette() + Bytes{0x82, 200}),
         3,
         1,
         8,
         {200, 200, 200}},
        {"image id shifts the data", tgaFile(withId, Bytes{9, 9, 9, 9, 9} + kBlueStored), 1, 1, 24,
         kBlue},
        {"x origin narrows the image", tgaFile(origin, repeat(kGreenStored, 54)), 54, 1, 24,
         repeat(kGreen, 54)},
        // Other depths are left as stored.
        {"16 bit left unswapped",
         tgaFile(trueColour(2, 2, 1, 16, 0x20), {1, 2, 3, 4}),
         2,
         1,
         16,
         {1, 2, 3, 4}},
        {"8 bit true-colour left unswapped",
         tgaFile(trueColour(2, 3, 1, 8, 0x20), {1, 2, 3}),
         3,
         1,
         8,
         {1, 2, 3}},
    };
}

// Each case gets its own TGAImg, so no result can depend on what an earlier file left behind.
TEST(TgaLoad, DecodesEveryTypeDepthAndRowOrder) {
    for (const Decoded& c : decodedCases()) {
        SCOPED_TRACE(c.name);
        TGAImg img;
        // Stops at the first failed load, because the getters' values are of no use after it.
        ASSERT_EQ(img.Load(writeTemp("case.tga", c.bytes).c_str()), 1);
        EXPECT_EQ(img.GetWidth(), c.width);
        EXPECT_EQ(img.GetHeight(), c.height);
        EXPECT_EQ(img.GetBPP(), c.bpp);
        ASSERT_NE(img.GetImg(), nullptr);
        // GetImg returns a bare pointer, so the length has to come from the expected pixels. For
        // colour-mapped files these are palette indices, not colours.
        EXPECT_EQ(Bytes(img.GetImg(), img.GetImg() + c.pixels.size()), c.pixels);
    }
}

// Both files go through the same object, which is what shows that the second load drops the first
// one's palette.
TEST(TgaLoad, PaletteIsConvertedToRgbAndDroppedForTrueColour) {
    TGAImg img;
    ASSERT_EQ(
        img.Load(
            writeTemp("mapped.tga", tgaFile(colourMapped(1, 1, 1), palette() + Bytes{0})).c_str()),
        1);
    ASSERT_NE(img.GetPalette(), nullptr);
    // Entries 0 and 1, stored as 7, 255, 0 and 7, 254, 1, with red and blue exchanged.
    EXPECT_EQ(Bytes(img.GetPalette(), img.GetPalette() + 6), (Bytes{0, 255, 7, 1, 254, 7}));
    // The red byte of the last entry, at offset 765: the conversion must reach the end of the
    // palette.
    EXPECT_EQ(img.GetPalette()[255 * 3], 255);

    ASSERT_EQ(
        img.Load(writeTemp("true.tga", tgaFile(trueColour(2, 1, 1, 24, 0), kBlueStored)).c_str()),
        1);
    // Without a reset the caller would find colours here that belong to another picture.
    EXPECT_EQ(img.GetPalette(), nullptr);
    EXPECT_EQ(Bytes(img.GetImg(), img.GetImg() + 3), kBlue);
}

struct Rejected {
    const char* name;
    Bytes bytes;
    int code;
};

// Changes one field, chosen by a pointer to member, in a copy of the header. The base headers stay
// intact for the next case, and calls can be nested to change several fields.
TgaHeader with(TgaHeader h, int TgaHeader::*field, int value) {
    h.*field = value;
    return h;
}

// The small base headers are valid with a matching body, so the code returned belongs to the field
// or the body that a case alters.
std::vector<Rejected> rejectedCases() {
    const TgaHeader raw24 = trueColour(2, 2, 2, 24, 0);
    // Exactly 2 x 2 pixels of 3 bytes, so cases that change a header field do not fail for missing
    // data; the case that is one byte short passes 11.
    const Bytes pixels(12, 1);
    const TgaHeader mapped = colourMapped(1, 2, 1);
    // Four pixels in one row. Packets 0x82 and 0x81 announce 3 + 2 = 5 pixels and 0x04 also 5,
    // which is too many; 0x81 alone gives 2, which is too few.
    const TgaHeader rle = trueColour(10, 4, 1, 24, 0);
    // Both sides exceed the limit of 8192, hence code 32. The 8192 x 8192 case keeps to the sides
    // but needs 5 bytes per pixel, 320 MiB, and breaks the limit on the total instead.
    TgaHeader huge = trueColour(10, 32767, 32767, 32, 0);
    // Its 12,000,000 bytes are within both limits, so the code is 8 and not 32: the single packet
    // covers 128 of four million pixels.
    TgaHeader large = trueColour(10, 2000, 2000, 24, 0);
    return {
        {"empty file", {}, 2},
        {"shorter than a header", Bytes(10, 0), 8},
        {"colour-map type 2", tgaFile(with(raw24, &TgaHeader::colourMapType, 2), pixels), 64},
        {"image type 0", tgaFile(with(raw24, &TgaHeader::imageType, 0), pixels), 64},
        {"image type 3", tgaFile(with(raw24, &TgaHeader::imageType, 3), pixels), 64},
        {"image type 11", tgaFile(with(raw24, &TgaHeader::imageType, 11), pixels), 64},
        {"image type 12", tgaFile(with(raw24, &TgaHeader::imageType, 12), pixels), 64},
        {"image type 128 (negative)", tgaFile(with(raw24, &TgaHeader::imageType, 128), pixels), 64},
        {"map of 255 entries",
         tgaFile(with(mapped, &TgaHeader::mapLength, 255), palette() + Bytes{0, 0}), 64},
        {"map of 32-bit entries",
         tgaFile(with(mapped, &TgaHeader::mapEntrySize, 32), palette() + Bytes{0, 0}), 64},
        {"map starting at entry 1",
         tgaFile(with(mapped, &TgaHeader::mapFirst, 1), palette() + Bytes{0, 0}), 64},
        // An unsupported colour map is reported before bad dimensions.
        {"bad map before bad size",
         tgaFile(with(with(mapped, &TgaHeader::mapLength, 7), &TgaHeader::width, 0)), 64},
        {"type 1 without colour map",
         tgaFile(with(mapped, &TgaHeader::colourMapType, 0), palette() + Bytes{0, 0}), 8},
        {"type 2 with colour map",
         tgaFile(with(with(with(raw24, &TgaHeader::colourMapType, 1), &TgaHeader::mapLength, 256),
                      &TgaHeader::mapEntrySize, 24),
                 palette() + pixels),
         8},
        {"type 9 without colour map",
         tgaFile(with(with(mapped, &TgaHeader::imageType, 9), &TgaHeader::colourMapType, 0),
                 palette()),
         8},
        {"type 10 with colour map",
         tgaFile(with(with(with(rle, &TgaHeader::colourMapType, 1), &TgaHeader::mapLength, 256),
                      &TgaHeader::mapEntrySize, 24),
                 palette() + Bytes{0x83, 1, 2, 3}),
         8},
        {"width 0", tgaFile(with(raw24, &TgaHeader::width, 0), pixels), 8},
        {"height 0", tgaFile(with(raw24, &TgaHeader::height, 0), pixels), 8},
        {"origin equal to width",
         tgaFile(with(with(raw24, &TgaHeader::x0, 64), &TgaHeader::width, 64), pixels), 8},
        {"raw one byte short", tgaFile(raw24, Bytes(11, 1)), 8},
        {"raw palette cut short", tgaFile(mapped, Bytes(700, 0)), 8},
        {"rle stream ends inside a packet", tgaFile(rle, {0x83, 1, 2}), 8},
        {"rle stream ends before the image is full", tgaFile(rle, {0x81, 1, 2, 3}), 8},
        {"rle stream ends inside a raw packet", tgaFile(rle, {0x03, 1, 2, 3, 4, 5, 6}), 8},
        {"rle packet overfills the image", tgaFile(rle, {0x82, 1, 2, 3, 0x81, 4, 5, 6}), 8},
        {"rle raw packet overfills the image", tgaFile(rle, Bytes{0x04} + Bytes(15, 1)), 8},
        {"colour-mapped rle with the map cut short",
         tgaFile(with(mapped, &TgaHeader::imageType, 9), Bytes(500, 0)), 8},
        // Too large for the reader is refused from the header, before any buffer for it.
        {"huge image from a few bytes", tgaFile(huge, {0xFF, 1, 2, 3, 4}), 32},
        {"large image from a few bytes", tgaFile(large, {0xFF, 1, 2, 3}), 8},
        {"huge raw image", tgaFile(with(huge, &TgaHeader::imageType, 2), {1, 2, 3, 4}), 32},
        {"one side too long", tgaFile(trueColour(10, 8193, 1, 24, 0), {0x80, 1, 2, 3}), 32},
        {"more than 256 MiB within the sides",
         tgaFile(trueColour(10, 8192, 8192, 40, 0), {0x80, 1, 2, 3, 4, 5}), 32},
    };
}

TEST(TgaLoad, RejectsBadFilesWithTheirCode) {
    for (const Rejected& c : rejectedCases()) {
        SCOPED_TRACE(c.name);
        TGAImg img;
        // EXPECT rather than ASSERT, so that one wrong code does not hide the cases after it.
        EXPECT_EQ(img.Load(writeTemp("bad.tga", c.bytes).c_str()), c.code);
    }
}

// What is no regular file is refused without blocking: a FIFO with no writer would hold
// a blocking open for ever.
TEST(TgaLoad, MissingFileGivesNoDataAndWhatIsNoRegularFileIsRefused) {
    TGAImg img;
    // The same code as for an empty file; the texture module looks at the path again to tell the
    // two apart in its message.
    EXPECT_EQ(img.Load("Texturen/gibt-es-nicht.tga"), 2);
    // On Linux a directory can be opened for reading, so a successful open alone does not prove
    // that there is a file.
    EXPECT_EQ(img.Load("Texturen"), 16);
    const std::string fifo = writeTemp("fifo.tga", {});
    std::filesystem::remove(fifo);
    // Without the FIFO the next check would meet a missing path and get 2, so a failure here ends
    // the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(img.Load(fifo.c_str()), 16);
    const std::string schleife = writeTemp("schleife.tga", {});
    std::filesystem::remove(schleife);
    std::filesystem::create_symlink(schleife, schleife);
    EXPECT_EQ(img.Load(schleife.c_str()), 16);
    // A device that reads as empty: judged by its content it would give 2, judged by its kind it
    // gives 16.
    EXPECT_EQ(img.Load("/dev/null"), 16);
}

// The caller may lower the longest side (to what the driver takes); the header's size
// stays readable for the caller's message.
TEST(TgaLoad, TheCallersLimitOnASideIsKept) {
    const std::string path = writeTemp("breit.tga", tgaFile(trueColour(2, 5, 1, 24, 0), Bytes(15, 1)));
    TGAImg img;
    // The second argument is the longest side allowed; 5 pixels against 4 is refused although the
    // file itself is complete.
    EXPECT_EQ(img.Load(path.c_str(), 4), 32);
    EXPECT_EQ(img.GetWidth(), 5);
    EXPECT_EQ(img.GetHeight(), 1);
    // The limit is inclusive: a side of exactly 5 is accepted.
    EXPECT_EQ(img.Load(path.c_str(), 5), 1);
}

// The first load breaks off inside a packet: 0x83 needs a 3-byte colour and finds one byte. The
// same object must then decode a good file as if nothing had happened.
TEST(TgaLoad, ObjectIsReusableAfterAFailure) {
    TGAImg img;
    EXPECT_EQ(
        img.Load(writeTemp("cut.tga", tgaFile(trueColour(10, 4, 1, 24, 0), {0x83, 1})).c_str()), 8);
    ASSERT_EQ(
        img.Load(writeTemp("ok.tga", tgaFile(trueColour(2, 1, 1, 24, 0), kGreenStored)).c_str()),
        1);
    EXPECT_EQ(Bytes(img.GetImg(), img.GetImg() + 3), kGreen);
}

// The generated set, as the build writes it into Texturen/.
std::vector<std::string> generatedFiles() {
    // The iterator gives no fixed order, so callers must not rely on one. If Texturen/ is missing
    // it throws, instead of returning an empty list.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("Texturen"))
        if (entry.path().extension() == ".tga") files.push_back(entry.path().string());
    return files;
}

// v & (v - 1) clears the lowest set bit: 512 & 511 is 0, while 768 & 767 leaves 512. Zero would
// pass that test as well, hence the check for v > 0.
bool powerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

TEST(TgaGeneratedSet, EveryFileLoadsAndTheSetUsesEveryStorage) {
    // The total is exact, so adding or removing a generated picture means changing the sum below.
    const std::vector<std::string> files = generatedFiles();
    // The scene's, the die's, three computer badges, the window's icon, and the English
    // versions of the sixteen lids and the rules sheet.
    EXPECT_EQ(files.size(), 45u + 17u);
    std::set<std::tuple<int, int, bool>> storages;  // image type, depth, top row first
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        TGAImg img;
        ASSERT_EQ(img.Load(path.c_str()), 1);
        EXPECT_TRUE(img.GetBPP() == 24 || img.GetBPP() == 32);
        EXPECT_TRUE(powerOfTwo(img.GetWidth()) && powerOfTwo(img.GetHeight()));
        // The header is read again directly, because the getters used here tell nothing of the
        // image type or the stored row order.
        std::ifstream in(path, std::ios::binary);
        unsigned char header[18];
        in.read(reinterpret_cast<char*>(header), sizeof header);
        // Byte 2 is the image type, byte 16 the depth, and bit 0x20 of byte 17 means top row
        // first. Two types, two depths and two row orders make the 8 combinations expected below.
        storages.insert({header[2], header[16], (header[17] & 0x20) != 0});
    }
    EXPECT_EQ(storages.size(), 8u) << "raw and rle, 24 and 32 bits, both row orders";
}

TEST(TgaGeneratedSet, DieFacesReadBackToTheirPips) {
    // Pips on a 3 x 3 grid at a quarter, half and three quarters of the face.
    struct Face {
        const char* path;
        // Cells are column then row, with row 0 at the top. Listing light cells as well catches a
        // turned or mirrored face: a 6 turned by a quarter would be light at 0, 1, where a pip is
        // expected.
        std::vector<std::pair<int, int>> dark, light;
    };
    const Face faces[] = {
        {"Texturen/dice/1.tga", {{1, 1}}, {{0, 0}, {2, 2}, {0, 2}}},
        {"Texturen/dice/2.tga", {{0, 0}, {2, 2}}, {{2, 0}, {0, 2}, {1, 1}}},
        {"Texturen/dice/3.tga", {{0, 0}, {1, 1}, {2, 2}}, {{2, 0}, {0, 2}}},
        {"Texturen/dice/6.tga", {{0, 0}, {0, 1}, {2, 2}}, {{1, 0}, {1, 1}}},
    };
    for (const Face& f : faces) {
        SCOPED_TRACE(f.path);
        TGAImg img;
        ASSERT_EQ(img.Load(f.path), 1);
        const int w = img.GetWidth(), bytes = img.GetBPP() / 8;
        auto brightness = [&](std::pair<int, int> cell) {
            // On a face 256 pixels wide, columns 0, 1 and 2 are sampled at x = 64, 128 and 192.
            const int x = w * (1 + cell.first) / 4, y = img.GetHeight() * (1 + cell.second) / 4;
            // The buffer holds the top row first without padding, so the pixel's index is y * w +
            // x, times the bytes per pixel.
            const unsigned char* p = img.GetImg() + (size_t(y) * w + x) * bytes;
            // Red, green and blue add up to between 0 and 765; an alpha byte is left out.
            return p[0] + p[1] + p[2];
        };
        // A pip must average below 50 per channel and the face above 200, so a mid-grey sample
        // fails either way.
        for (auto cell : f.dark) EXPECT_LT(brightness(cell), 150);
        for (auto cell : f.light) EXPECT_GT(brightness(cell), 600);
    }
}

}  // namespace
