#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Reader for TGA files (colour-mapped and true-colour, raw and run-length
// encoded). Delivers tightly packed rows, top row first, in R, G, B(, A) order.
class TGAImg {
public:
    // The largest picture read: no side longer than the caller's limit (at most
    // kMaxSide) and no more than kMaxImageBytes decoded.
    static constexpr int kMaxSide = 8192;
    static constexpr uint64_t kMaxImageBytes = uint64_t{256} << 20;

    TGAImg() = default;
    ~TGAImg();
    TGAImg(const TGAImg&) = delete;
    TGAImg& operator=(const TGAImg&) = delete;

    // 1 success, 2 no data (missing, unreadable or empty), 4 out of memory, 8 bad data,
    // 16 not a regular file (a FIFO, a device, a directory, a symlink loop), 32 larger than
    // the limits above (the header's size stays readable), 64 unsupported.
    int Load(const char* szFilename, int maxSide = kMaxSide);
    // What Load would say from the header and the file's size alone, without reading or
    // decoding the pixels: 1 where only bad pixel data could still fail the load.
    int Check(const char* szFilename, int maxSide = kMaxSide);
    int GetBPP() const;
    int GetWidth() const;
    int GetHeight() const;
    unsigned char* GetImg();
    unsigned char* GetPalette();

private:
    // The whole file, or at most its first maxBytes; fileSize gets the file's full size.
    int ReadFile(const char* szFilename, size_t maxBytes, uint64_t& fileSize);
    int ReadHeader(int maxSide);
    // The encoding's demands on the header and the file's size.
    int CheckLayout(uint64_t fileSize) const;
    int LoadRawData();
    int LoadTgaRLEData();
    int LoadTgaPalette();
    void BGRtoRGB(unsigned char* dst, const unsigned char* src, size_t bytes) const;
    // Where a row of the file (in stored order) lies in the top-row-first buffer.
    unsigned char* RowStart(size_t storedRow);

    size_t PixelDataOffset() const;
    size_t PixelBytes() const { return static_cast<size_t>(iBPP / 8); }
    size_t RowBytes() const { return size_t(iWidth) * PixelBytes(); }

    int16_t iWidth = 0;
    int16_t iHeight = 0;
    int16_t iBPP = 0;
    uint64_t lImageSize = 0;  // 64 bits: width x height x bytes can exceed 32 bits
    int8_t bEnc = 0;
    std::unique_ptr<unsigned char[]> pImage;    // decoded pixels
    std::unique_ptr<unsigned char[]> pPalette;  // 256 x R, G, B; colour-mapped images only
    std::unique_ptr<unsigned char[]> pData;     // the whole file while decoding
    size_t lFileSize = 0;
};
