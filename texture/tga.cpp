#include "texture/tga.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

constexpr int kOk = 1;
constexpr int kNoData = 2;
constexpr int kNoMemory = 4;
constexpr int kBadData = 8;
constexpr int kNotRegular = 16;
constexpr int kTooLarge = 32;
constexpr int kUnsupported = 64;

constexpr size_t kHeaderSize = 18;
constexpr size_t kPaletteEntries = 256;
constexpr size_t kPaletteBytes = kPaletteEntries * 3;
constexpr unsigned kTopRowFirst = 0x20;
// No texture the game could upload comes near this; larger requests are refused
// before they reach the allocator.
constexpr uint64_t kMaxBufferBytes = uint64_t{1} << 30;

// Header fields, by byte offset.
enum : size_t {
    kIdLength = 0,
    kColourMapType = 1,
    kImageType = 2,
    kMapFirstEntry = 3,
    kMapLength = 5,
    kMapEntrySize = 7,
    kXOrigin = 8,
    kYOrigin = 10,
    kWidth = 12,
    kHeight = 14,
    kPixelDepth = 16,
    kDescriptor = 17,
};

uint16_t readLe16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

std::unique_ptr<unsigned char[]> allocate(uint64_t bytes) {
    if (bytes > kMaxBufferBytes) return nullptr;
    // At least one byte, so that an empty image still has a buffer to hand out.
    return std::unique_ptr<unsigned char[]>(
        new (std::nothrow) unsigned char[std::max<uint64_t>(bytes, 1)]);
}

// Fills dst with count copies of the pixel at its start, doubling the copied block
// each time instead of copying pixel by pixel.
void repeatPixel(unsigned char* dst, size_t pixelBytes, size_t count) {
    size_t done = pixelBytes;
    const size_t total = pixelBytes * count;
    while (done < total) {
        const size_t chunk = std::min(done, total - done);
        std::memcpy(dst + done, dst, chunk);
        done += chunk;
    }
}

void copySwapped32(unsigned char* dst, const unsigned char* src, size_t bytes) {
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
        uint32_t w;
        std::memcpy(&w, src + i, 4);
        w = (w & 0xFF00FF00u) | (w >> 16 & 0xFFu) | (w & 0xFFu) << 16;
        std::memcpy(dst + i, &w, 4);
    }
}

void copySwapped24Scalar(unsigned char* dst, const unsigned char* src, size_t bytes) {
    for (size_t i = 0; i + 3 <= bytes; i += 3) {
        dst[i] = src[i + 2];
        dst[i + 1] = src[i + 1];
        dst[i + 2] = src[i];
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Five pixels per 16-byte shuffle; the sixteenth byte is written unconverted and
// then overwritten by the next step. Returns the bytes done.
__attribute__((target("ssse3"))) size_t copySwapped24Ssse3(unsigned char* dst,
                                                           const unsigned char* src, size_t bytes) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    size_t i = 0;
    for (; i + 16 <= bytes; i += 15) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_shuffle_epi8(v, order));
    }
    return i;
}
#endif

void copySwapped24(unsigned char* dst, const unsigned char* src, size_t bytes) {
    size_t done = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) done = copySwapped24Ssse3(dst, src, bytes);
#endif
    copySwapped24Scalar(dst + done, src + done, bytes - done);
}

}  // namespace

TGAImg::~TGAImg() = default;

int TGAImg::GetBPP() const {
    return iBPP;
}
int TGAImg::GetWidth() const {
    return iWidth;
}
int TGAImg::GetHeight() const {
    return iHeight;
}
unsigned char* TGAImg::GetImg() {
    return pImage.get();
}
unsigned char* TGAImg::GetPalette() {
    return pPalette.get();
}

size_t TGAImg::PixelDataOffset() const {
    const size_t offset = kHeaderSize + pData[kIdLength];
    return pData[kColourMapType] == 1 ? offset + kPaletteBytes : offset;
}

int TGAImg::Load(const char* szFilename, int maxSide) {
    pImage.reset();
    pPalette.reset();
    iWidth = iHeight = iBPP = 0;

    uint64_t fileSize = 0;
    int result = ReadFile(szFilename, SIZE_MAX, fileSize);
    if (result != kOk) return result;
    result = ReadHeader(std::min(maxSide, kMaxSide));
    if (result != kOk) return result;
    if ((result = CheckLayout(lFileSize)) != kOk) return result;

    switch (bEnc) {
        case 1:
            if ((result = LoadRawData()) != kOk || (result = LoadTgaPalette()) != kOk)
                return result;
            break;
        case 2:
            if ((result = LoadRawData()) != kOk) return result;
            break;
        case 9:
            if ((result = LoadTgaRLEData()) != kOk || (result = LoadTgaPalette()) != kOk)
                return result;
            break;
        default:  // 10, as CheckLayout left no other
            if ((result = LoadTgaRLEData()) != kOk) return result;
            break;
    }

    pData.reset();
    lFileSize = 0;
    return kOk;
}

int TGAImg::Check(const char* szFilename, int maxSide) {
    pImage.reset();
    pPalette.reset();
    iWidth = iHeight = iBPP = 0;

    uint64_t fileSize = 0;
    int result = ReadFile(szFilename, kHeaderSize, fileSize);
    // Load would not even get a buffer for such a file.
    if (result == kOk && fileSize > kMaxBufferBytes) result = kNoMemory;
    if (result == kOk) result = ReadHeader(std::min(maxSide, kMaxSide));
    if (result == kOk) result = CheckLayout(fileSize);
    pData.reset();
    lFileSize = 0;
    return result;
}

int TGAImg::CheckLayout(uint64_t fileSize) const {
    const uint64_t rawEnd = uint64_t{kHeaderSize} + pData[kIdLength] + lImageSize;
    const unsigned colourMapType = pData[kColourMapType];
    switch (bEnc) {
        case 1:
            return rawEnd + kPaletteBytes > fileSize || colourMapType != 1 ? kBadData : kOk;
        case 2:
            return rawEnd > fileSize || colourMapType != 0 ? kBadData : kOk;
        case 9:
            return colourMapType != 1 ? kBadData : kOk;
        case 10:
            return colourMapType != 0 ? kBadData : kOk;
        default:
            return kUnsupported;
    }
}

namespace {

// Reads until the buffer is full or the file ends; the length read.
size_t readAll(int fd, unsigned char* buffer, size_t length) {
    size_t done = 0;
    while (done < length) {
        const ssize_t n = read(fd, buffer + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

}  // namespace

// The whole file in one read into one buffer. Opened without blocking, so that a FIFO
// cannot hold the program up, and taken only if the opened descriptor is a regular file.
int TGAImg::ReadFile(const char* szFilename, size_t maxBytes, uint64_t& fileSize) {
    pData.reset();
    lFileSize = 0;
    fileSize = 0;
    const int fd = open(szFilename, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == ELOOP ? kNotRegular : kNoData;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return kNotRegular;
    }
    fileSize = static_cast<uint64_t>(info.st_size);
    const uint64_t wanted = std::min<uint64_t>(fileSize, maxBytes);
    pData = allocate(wanted);
    if (!pData) {
        close(fd);
        return kNoMemory;
    }
    lFileSize = readAll(fd, pData.get(), static_cast<size_t>(wanted));
    close(fd);
    return kOk;
}

int TGAImg::ReadHeader(int maxSide) {
    if (!pData || lFileSize == 0) return kNoData;
    if (lFileSize < kHeaderSize) return kBadData;
    const unsigned char* h = pData.get();

    if (h[kColourMapType] > 1) return kUnsupported;
    bEnc = static_cast<int8_t>(h[kImageType]);
    if (bEnc > 11) return kUnsupported;
    if (h[kColourMapType] == 1 &&
        (readLe16(h + kMapFirstEntry) != 0 || readLe16(h + kMapLength) != kPaletteEntries ||
         h[kMapEntrySize] != 24))
        return kUnsupported;

    const int16_t x1 = static_cast<int16_t>(readLe16(h + kXOrigin));
    const int16_t y1 = static_cast<int16_t>(readLe16(h + kYOrigin));
    const int16_t x2 = static_cast<int16_t>(readLe16(h + kWidth));
    const int16_t y2 = static_cast<int16_t>(readLe16(h + kHeight));
    iWidth = static_cast<int16_t>(x2 - x1);
    iHeight = static_cast<int16_t>(y2 - y1);
    if (iWidth < 1 || iHeight < 1) return kBadData;

    iBPP = h[kPixelDepth];
    // The descriptor's alpha-bit count is not checked: common tools write 8 there
    // for 32-bit files. Only its row-order bit matters (see Load).
    lImageSize = uint64_t(iWidth) * uint64_t(iHeight) * PixelBytes();
    // Refused from the header alone, before a buffer is made for it.
    if (iWidth > maxSide || iHeight > maxSide || lImageSize > kMaxImageBytes) return kTooLarge;
    return kOk;
}

// Rows go straight to their place in the top-row-first buffer and are converted on
// the way: one pass instead of a copy, a swap and a flip.
unsigned char* TGAImg::RowStart(size_t storedRow) {
    const bool topRowFirst = (pData[kDescriptor] & kTopRowFirst) != 0;
    const size_t row = topRowFirst ? storedRow : size_t(iHeight) - 1 - storedRow;
    return pImage.get() + row * RowBytes();
}

int TGAImg::LoadRawData() {
    pImage = allocate(lImageSize);
    if (!pImage) return kNoMemory;
    const unsigned char* src = pData.get() + PixelDataOffset();
    const size_t rowBytes = RowBytes();
    for (size_t r = 0; r < size_t(iHeight); ++r, src += rowBytes) {
        BGRtoRGB(RowStart(r), src, rowBytes);
    }
    return kOk;
}

int TGAImg::LoadTgaRLEData() {
    pImage.reset();
    const size_t pixelBytes = PixelBytes();
    size_t in = PixelDataOffset();
    if (in > lFileSize) return kBadData;
    // A packet of 1 + pixelBytes input bytes yields at most 128 pixels: a stream
    // too short for the image is refused before its buffer is allocated.
    const uint64_t maxOutput = uint64_t(lFileSize - in) / (1 + pixelBytes) * 128 * pixelBytes;
    if (lImageSize > maxOutput) return kBadData;

    pImage = allocate(lImageSize);
    if (!pImage) return kNoMemory;
    const unsigned char* data = pData.get();
    const size_t rowBytes = RowBytes();
    size_t written = 0, row = 0, column = 0;
    unsigned char* dst = RowStart(0);
    while (written < lImageSize) {
        if (in >= lFileSize) return kBadData;
        const unsigned header = data[in++];
        const bool run = (header & 0x80) != 0;
        const size_t outBytes = ((header & 0x7F) + 1) * pixelBytes;
        const size_t inBytes = run ? pixelBytes : outBytes;
        if (outBytes > lImageSize - written || inBytes > lFileSize - in) return kBadData;
        // Packets may run on into the next row, which may lie elsewhere in the buffer.
        for (size_t done = 0; done < outBytes;) {
            const size_t chunk = std::min(outBytes - done, rowBytes - column);
            if (run) {
                BGRtoRGB(dst + column, data + in, pixelBytes);
                repeatPixel(dst + column, pixelBytes, chunk / pixelBytes);
            } else {
                BGRtoRGB(dst + column, data + in + done, chunk);
            }
            done += chunk;
            column += chunk;
            if (column == rowBytes) {
                column = 0;
                if (++row < size_t(iHeight)) dst = RowStart(row);
            }
        }
        in += inBytes;
        written += outBytes;
    }
    return kOk;
}

int TGAImg::LoadTgaPalette() {
    pPalette.reset();
    const size_t offset = kHeaderSize + pData[kIdLength];
    if (offset + kPaletteBytes > lFileSize) return kBadData;
    pPalette = allocate(kPaletteBytes);
    if (!pPalette) return kNoMemory;
    std::memcpy(pPalette.get(), pData.get() + offset, kPaletteBytes);
    for (size_t i = 0; i < kPaletteBytes; i += 3) std::swap(pPalette[i], pPalette[i + 2]);
    return kOk;
}

// Copies pixels into the image buffer; true-colour pixels of 24 and 32 bits trade
// their first and third byte on the way (B, G, R becomes R, G, B). Colour-mapped
// indices and other depths stay as stored.
void TGAImg::BGRtoRGB(unsigned char* dst, const unsigned char* src, size_t bytes) const {
    const bool trueColour = bEnc == 2 || bEnc == 10;
    if (trueColour && iBPP == 24)
        copySwapped24(dst, src, bytes);
    else if (trueColour && iBPP == 32)
        copySwapped32(dst, src, bytes);
    else
        std::memcpy(dst, src, bytes);
}
