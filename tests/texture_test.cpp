/*
 * Checks how TGA pictures become OpenGL textures, in a real GL context and mostly with files made
 * byte by byte. The fixture prepares the context, and its helpers read back whatever texture is
 * bound to GL_TEXTURE_2D, so the right one has to be bound first. The tests cover loading at once,
 * the reports on standard error, and the two-step way in which vormerken reserves a name and
 * bereitstellen or ladeNaechstes reads the file later. Pixel bytes are given in the file's order,
 * blue first, and expected back red first.
 */
#include "texture/texture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dice/dice.h"
#include "grafik/grafik.h"
#include "scene/board.h"
#include "tests/support/gl_window.h"
#include "tests/support/tga_files.h"

namespace {

using namespace testsupport;

// An uncompressed true-colour file (type 2) or an 8-bit colour-mapped one (type 1).
Bytes tga(int type, int width, int height, int bpp, int descriptor, const Bytes& body) {
    // For type 1 bpp and descriptor are ignored, and the body has to begin with the 768 bytes of
    // the colour map. Every other type, including the unsupported ones the failure tests use,
    // takes the true-colour header.
    const TgaHeader h = type == 1 ? colourMapped(type, width, height)
                                  : trueColour(type, width, height, bpp, descriptor);
    return tgaFile(h, body);
}

// The window and its GL state carry over from one test to the next; SetUp sets only the two pixel
// alignments again, so a test that draws sets the rest itself.
class LoadTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureGlWindow();
        // The program's initialisation sets this; rows from the reader are unpadded.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Packing governs reading back. With an alignment of 4 the 9-byte rows of a 3 x 5 RGB
        // picture would start 12 bytes apart and the last would end at byte 57, past the 45 bytes
        // that texels provides.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }

    static GLint level0(GLenum what) {
        GLint v = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, what, &v);
        return v;
    }
    static GLint parameter(GLenum what) {
        GLint v = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, what, &v);
        return v;
    }
    // bytes has to cover the whole bound texture in this format, since glGetTexImage is not told
    // how large the buffer is: 1 x 2 pixels in GL_RGB need 6.
    static Bytes texels(GLenum format, size_t bytes) {
        Bytes out(bytes);
        glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, out.data());
        return out;
    }
};

TEST_F(LoadTextureTest, TwentyFourBitsGiveThreeComponentsTopRowAtTZero) {
    // 1 x 2, stored bottom row (blue) first: the texture's first row must be the red top.
    const GLuint name = texture::LoadTexture(
        writeTemp("rgb.tga", tga(2, 1, 2, 24, 0, {255, 0, 0, 0, 0, 255})).c_str());
    ASSERT_NE(name, texture::TEXTURE_FAILED);
    // LoadTexture leaves the new texture bound, which the helpers below depend on.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), name);
    EXPECT_EQ(level0(GL_TEXTURE_WIDTH), 1);
    EXPECT_EQ(level0(GL_TEXTURE_HEIGHT), 2);
    // The same three-component format may be reported as the old component count, the unsized name
    // or the sized one.
    const GLint internal = level0(GL_TEXTURE_INTERNAL_FORMAT);
    EXPECT_TRUE(internal == 3 || internal == GL_RGB || internal == GL_RGB8) << internal;
    EXPECT_EQ(level0(GL_TEXTURE_ALPHA_SIZE), 0);
    // The file's first pixel 255, 0, 0 is blue in its byte order and the second 0, 0, 255 is red.
    // Swapping the channels and putting the top row first gives red, then blue.
    EXPECT_EQ(texels(GL_RGB, 6), (Bytes{255, 0, 0, 0, 0, 255}));
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
}

TEST_F(LoadTextureTest, EdgesOfAPictureDrawWithoutTheBorderColour) {
    // A white 2 x 2 picture stretched over the window: the outermost pixels sample at
    // the picture's edge, where a border colour would darken them.
    const GLuint name =
        texture::LoadTexture(writeTemp("white.tga", tga(2, 2, 2, 24, 0, Bytes(12, 255))).c_str());
    ASSERT_NE(name, texture::TEXTURE_FAILED);
    // With both matrices at identity the corners at -1 and 1 are the window's corners, whatever an
    // earlier test left behind.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(-1, -1);
    glTexCoord2f(1, 0), glVertex2f(1, -1);
    glTexCoord2f(1, 1), glVertex2f(1, 1);
    glTexCoord2f(0, 1), glVertex2f(-1, 1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    // One pixel in the middle of each edge of the 600 x 600 window.
    for (auto [x, y] : {std::pair{0, 300}, {599, 300}, {300, 0}, {300, 599}}) {
        const testsupport::Rgb c = testsupport::readPixel(x, y);
        // White sums to 765 and the bound is 735. Mixed with a black border, the outermost pixel
        // would take almost half its weight from it and come to about 384.
        EXPECT_GT(c.r + c.g + c.b, 3 * 245) << x << "," << y;
    }
}

TEST_F(LoadTextureTest, ThirtyTwoBitsGiveFourComponentsWithTheFilesAlpha) {
    const GLuint name = texture::LoadTexture(
        writeTemp("rgba.tga", tga(2, 2, 1, 32, 0x28, {10, 20, 30, 64, 40, 50, 60, 200})).c_str());
    ASSERT_NE(name, texture::TEXTURE_FAILED);
    const GLint internal = level0(GL_TEXTURE_INTERNAL_FORMAT);
    EXPECT_TRUE(internal == 4 || internal == GL_RGBA || internal == GL_RGBA8) << internal;
    EXPECT_GT(level0(GL_TEXTURE_ALPHA_SIZE), 0);
    // Blue and red change places in each pixel while alpha stays fourth: 10, 20, 30, 64 is read
    // back as 30, 20, 10, 64.
    EXPECT_EQ(texels(GL_RGBA, 8), (Bytes{30, 20, 10, 64, 60, 50, 40, 200}));
}

TEST_F(LoadTextureTest, OddWidthUploadsWithUnpaddedRows) {
    // 3 x 5 at 24 bits: rows of 9 bytes, which a 4-byte alignment would misread.
    Bytes body;
    // The values run from 0 to 220 in steps of 5 without a repeat, so a byte that lands in the
    // wrong place shows.
    for (int i = 0; i < 45; ++i) body.push_back(static_cast<unsigned char>(i * 5));
    ASSERT_NE(texture::LoadTexture(writeTemp("odd.tga", tga(2, 3, 5, 24, 0x20, body)).c_str()),
              texture::TEXTURE_FAILED);
    Bytes expected = body;
    // Only the channels are swapped, not the rows: descriptor 0x20 says that the file stores its
    // top row first.
    for (size_t p = 0; p < expected.size(); p += 3) std::swap(expected[p], expected[p + 2]);
    EXPECT_EQ(texels(GL_RGB, 45), expected);
}

// Each failure also prints one line on standard error that names the file and why.
TEST_F(LoadTextureTest, FailuresGiveAllOnesLeaveNoTextureAndSayWhy) {
    // 256 map entries of 3 bytes, then one index byte for each of the 2 x 2 pixels.
    Bytes mapped(768 + 4, 0);
    // writeTemp serves here to get a path in the test's directory; the file is removed at once so
    // that a directory, a FIFO or a link can take its name.
    const std::string directory = writeTemp("ein-verzeichnis.tga", {});
    std::filesystem::remove(directory);
    std::filesystem::create_directory(directory);
    const std::string fifo = writeTemp("fifo.tga", {});
    std::filesystem::remove(fifo);
    // Opening a FIFO for reading normally blocks until a writer comes, so a loader that opened it
    // that way would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string loop = writeTemp("schleife.tga", {});
    std::filesystem::remove(loop);
    // The link points to itself, so following it never arrives at a file.
    std::filesystem::create_symlink(loop, loop);
    // The longer side refused is the reader's own limit or the driver's, the smaller one.
    const int seite = texture::groessteSeite();
    GLint treiber = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &treiber);
    EXPECT_EQ(seite, std::min<int>(treiber, TGAImg::kMaxSide));
    const std::string jeSeite = ", hoechstens " + std::to_string(seite) + " je Seite)";
    // grund is compared with the start of the text after the file's name, not with the whole line.
    // The file that is too wide carries all its 3 * (seite + 1) pixel bytes, so missing data
    // cannot be why it is refused.
    const struct {
        const char* name;
        std::string path;
        bool readable;  // the reader accepts it, so a name is generated and given back
        std::string grund;
    } failures[] = {
        {"missing file", "Texturen/gibt-es-nicht.tga", false, "Datei fehlt"},
        {"a directory", directory, false, "keine normale Datei"},
        {"a FIFO", fifo, false, "keine normale Datei"},
        {"a symlink loop", loop, false, "keine normale Datei"},
        // A run-length file that claims 16384 x 16384 x 32 from a few bytes.
        {"far too large", writeTemp("riesig.tga", tga(10, 16384, 16384, 32, 0, {0xff, 1, 2, 3, 4})),
         false, "zu gross (16384 x 16384 Pixel" + jeSeite},
        {"too wide", writeTemp("breit.tga", tga(2, seite + 1, 1, 24, 0, Bytes(3 * (seite + 1), 7))),
         false, "zu gross (" + std::to_string(seite + 1) + " x 1 Pixel" + jeSeite},
        {"empty file", writeTemp("leer.tga", {}), false, "Datei ist leer"},
        {"cut short", writeTemp("kurz.tga", tga(2, 4, 4, 24, 0, {1, 2, 3})), false,
         "kein gueltiges TGA-Bild"},
        {"8-bit colour-mapped", writeTemp("mapped.tga", tga(1, 2, 2, 8, 0, mapped)), true,
         "kein TGA-Bild einer unterstuetzten Art"},
        {"16-bit true-colour", writeTemp("16.tga", tga(2, 1, 1, 16, 0, {1, 2})), true,
         "kein TGA-Bild einer unterstuetzten Art"},
        {"image type 3", writeTemp("grau.tga", tga(3, 1, 1, 8, 0, {1})), false,
         "kein TGA-Bild einer unterstuetzten Art"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        GLuint before = 0, after = 0;
        // The names generated before and after the call bracket those the loader took, counting on
        // names being handed out in ascending order. If before is 5 and after is 7, the loader
        // took 6, which must no longer be a texture; for an unreadable file after has to be 6.
        glGenTextures(1, &before);
        testing::internal::CaptureStderr();
        EXPECT_EQ(texture::LoadTexture(f.path.c_str()), texture::TEXTURE_FAILED);
        const std::string zeile = testing::internal::GetCapturedStderr();
        // rfind with position 0 finds the text only at the very start, so this tests a prefix.
        EXPECT_EQ(zeile.rfind("Bild " + f.path + " nicht geladen: " + f.grund, 0), 0u) << zeile;
        EXPECT_EQ(std::count(zeile.begin(), zeile.end(), '\n'), 1) << zeile;
        EXPECT_EQ(zeile.back(), '\n');
        glGenTextures(1, &after);
        for (GLuint n = before + 1; n < after; ++n) EXPECT_FALSE(glIsTexture(n)) << n;
        if (!f.readable) {
            EXPECT_EQ(after, before + 1) << "no GL call for an unreadable file";
        }
        glDeleteTextures(1, &before);
        glDeleteTextures(1, &after);
    }
}

// A reserved picture is read at its first use, not before: the file written after the
// reservation is the one uploaded, the caller's binding stays, and a second use reads nothing.
TEST_F(LoadTextureTest, AReservedPictureIsReadAtItsFirstUseOnly) {
    const std::string datei = writeTemp("spaeter.tga", tga(2, 1, 1, 24, 0, {1, 2, 3}));
    const GLuint name = texture::vormerken(datei.c_str());
    ASSERT_NE(name, texture::TEXTURE_FAILED);
    // A generated name becomes a texture only when it is first bound, so false here shows that
    // nothing has been uploaded.
    EXPECT_FALSE(glIsTexture(name));
    // The size and format stay the same, so what the reservation learnt from the header still fits
    // the new file.
    writeTemp("spaeter.tga", tga(2, 1, 1, 24, 0, {30, 20, 10}));
    GLuint anderer = 0;
    glGenTextures(1, &anderer);
    grafik::bindeTextur(anderer);
    texture::bereitstellen(name);
    GLint gebunden = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &gebunden);
    EXPECT_EQ(GLuint(gebunden), anderer);
    // A third colour in the file would give away a second read, because the texture would then no
    // longer hold 10, 20, 30.
    writeTemp("spaeter.tga", tga(2, 1, 1, 24, 0, {90, 90, 90}));
    texture::bereitstellen(name);
    glBindTexture(GL_TEXTURE_2D, name);
    EXPECT_EQ(texels(GL_RGB, 3), (Bytes{10, 20, 30}));
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    glDeleteTextures(1, &anderer);
    glDeleteTextures(1, &name);
}

// The waiting pictures come one per call, in the order they were reserved.
TEST_F(LoadTextureTest, WaitingPicturesComeOnePerCallInTheirOrder) {
    // Pictures reserved by earlier tests may still be waiting, and they would come before the two
    // reserved here.
    while (texture::ladeNaechstes()) {
    }
    const GLuint erstes = texture::vormerken(writeTemp("erstes.tga", tga(2, 1, 1, 24, 0, {1, 1, 1})).c_str());
    // This picture is two pixels wide and the first only one, so the width read below tells which
    // of them was loaded.
    const GLuint zweites = texture::vormerken(writeTemp("zweites.tga", tga(2, 2, 1, 24, 0, Bytes(6, 2))).c_str());
    ASSERT_TRUE(texture::ladeNaechstes());
    EXPECT_TRUE(glIsTexture(erstes));
    EXPECT_FALSE(glIsTexture(zweites));
    ASSERT_TRUE(texture::ladeNaechstes());
    glBindTexture(GL_TEXTURE_2D, zweites);
    EXPECT_EQ(level0(GL_TEXTURE_WIDTH), 2);
    EXPECT_FALSE(texture::ladeNaechstes());
    texture::bereitstellen(erstes);  // already there: nothing is read again
    glDeleteTextures(1, &erstes);
    glDeleteTextures(1, &zweites);
}

// Reserving says at once what the header and the file's size tell; what only the pixels
// tell is said at the first use. Together it is LoadTexture's one line.
TEST_F(LoadTextureTest, ReservingReportsWhatTheHeaderTellsAndTheUseTheRest) {
    const std::string verzeichnis = writeTemp("noch-ein-verzeichnis.tga", {});
    std::filesystem::remove(verzeichnis);
    std::filesystem::create_directory(verzeichnis);
    // Raw data can be checked by size: 4 x 4 pixels of 24 bits need 48 bytes and the file has 3.
    // Run-length data has no fixed size, so that case shows up only on reading: 0x8f announces a
    // run of 16 pixels, but the pixel to repeat is missing.
    const struct {
        const char* name;
        std::string path;
        bool erstBeimLesen;
    } faelle[] = {
        {"missing file", "Texturen/gibt-es-nicht.tga", false},
        {"a directory", verzeichnis, false},
        {"empty file", writeTemp("leer2.tga", {}), false},
        {"too wide", writeTemp("breit2.tga", tga(2, TGAImg::kMaxSide + 1, 1, 24, 0, {})), false},
        {"raw data cut short", writeTemp("roh-kurz.tga", tga(2, 4, 4, 24, 0, {1, 2, 3})), false},
        {"16-bit true-colour", writeTemp("16b.tga", tga(2, 1, 1, 16, 0, {1, 2})), false},
        {"run-length data cut short", writeTemp("rle-kurz.tga", tga(10, 4, 4, 24, 0, {0x8f})), true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        testing::internal::CaptureStderr();
        // LoadTexture's own output on the same file is the reference for the two steps.
        EXPECT_EQ(texture::LoadTexture(f.path.c_str()), texture::TEXTURE_FAILED);
        const std::string erwartet = testing::internal::GetCapturedStderr();
        ASSERT_FALSE(erwartet.empty());
        testing::internal::CaptureStderr();
        const GLuint name = texture::vormerken(f.path.c_str());
        const std::string sofort = testing::internal::GetCapturedStderr();
        EXPECT_EQ(name == texture::TEXTURE_FAILED, !f.erstBeimLesen);
        testing::internal::CaptureStderr();
        // Also called with TEXTURE_FAILED when the reservation was refused; it must then add no
        // output.
        texture::bereitstellen(name);
        const std::string spaeter = testing::internal::GetCapturedStderr();
        // Joined, the two outputs must equal the one line, so nothing is reported twice or lost
        // between the steps.
        EXPECT_EQ(sofort + spaeter, erwartet);
        EXPECT_EQ(spaeter.empty(), !f.erstBeimLesen);
        if (name != texture::TEXTURE_FAILED) glDeleteTextures(1, &name);
    }
}

TEST_F(LoadTextureTest, GeneratedPictureUploadsAtItsSizeWithoutAWord) {
    testing::internal::CaptureStderr();
    // The path is relative, so the test has to run in the directory that holds Texturen.
    ASSERT_NE(texture::LoadTexture("Texturen/board/top_l.tga"), texture::TEXTURE_FAILED);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(level0(GL_TEXTURE_WIDTH), 512);
    EXPECT_EQ(level0(GL_TEXTURE_HEIGHT), 1024);
}

// A broken installation explains itself: started where there is no Texturen directory,
// the scene and the die name each of their 41 pictures once, and nothing else is printed.
TEST_F(LoadTextureTest, WithoutThePicturesEveryFileIsNamedOnce) {
    const std::filesystem::path vorher = std::filesystem::current_path();
    const std::filesystem::path leer =
        std::filesystem::path(writeTemp("platzhalter", {})).parent_path() / "ohne-bilder";
    std::filesystem::create_directories(leer);
    // The working directory belongs to the whole process. It is set back before the first ASSERT,
    // because an ASSERT that fails leaves the test at once and later tests would look for their
    // pictures here.
    std::filesystem::current_path(leer);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Board brett;
    brett.init(false);
    dice::Dice wuerfel;
    wuerfel.init();
    const std::string fehler = testing::internal::GetCapturedStderr();
    const std::string ausgabe = testing::internal::GetCapturedStdout();
    std::filesystem::current_path(vorher);
    // Board::make is static, so a value left in it would outlive brett and reach later tests.
    Board::make = NONE;

    std::istringstream zeilen(fehler);
    std::set<std::string> dateien;
    int anzahl = 0;
    for (std::string zeile; std::getline(zeilen, zeile); ++anzahl) {
        const std::string anfang = "Bild Texturen/", ende = ".tga nicht geladen: Datei fehlt";
        ASSERT_EQ(zeile.rfind(anfang, 0), 0u) << zeile;
        // Guards the unsigned subtractions below, which would wrap round on a line shorter than
        // the two fixed parts.
        ASSERT_GT(zeile.size(), anfang.size() + ende.size()) << zeile;
        EXPECT_EQ(zeile.substr(zeile.size() - ende.size()), ende) << zeile;
        // Skips the 5 characters of "Bild " and keeps the 4 of ".tga", which are counted in ende:
        // "Bild Texturen/dice/6.tga nicht geladen: Datei fehlt" gives "Texturen/dice/6.tga".
        dateien.insert(zeile.substr(5, zeile.size() - 5 - ende.size() + 4));
    }
    EXPECT_EQ(anzahl, 44);  // the scene's 35, its three computer badges and the die's 6
    // As many different names as lines means that no file was named twice.
    EXPECT_EQ(dateien.size(), 44u);
    EXPECT_EQ(dateien.count("Texturen/box/top.tga"), 1u);
    for (const char* stufe : {"leicht", "mittel", "stark"})
        EXPECT_EQ(dateien.count(std::string("Texturen/box/computer_") + stufe + ".tga"), 1u);
    EXPECT_EQ(dateien.count("Texturen/dice/6.tga"), 1u);
    EXPECT_EQ(ausgabe, "");
}

}  // namespace
