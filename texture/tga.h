#pragma once

#include <cstdint>

// Reader for TGA files (colour-mapped and true-colour, raw and run-length
// encoded). Delivers tightly packed rows, top row first, in R, G, B(, A) order.
class TGAImg {
public:
    TGAImg() = default;
    ~TGAImg();
    TGAImg(const TGAImg&) = delete;
    TGAImg& operator=(const TGAImg&) = delete;

    // 1 success, 2 no data, 4 out of memory, 8 bad data, 64 unsupported.
    int Load(const char* szFilename);
    int GetBPP() const;
    int GetWidth() const;
    int GetHeight() const;
    unsigned char* GetImg();
    unsigned char* GetPalette();

private:
    int ReadHeader();
    int LoadRawData();
    int LoadTgaRLEData();
    int LoadTgaPalette();
    void BGRtoRGB();
    void FlipImg();

    int16_t iWidth = 0;
    int16_t iHeight = 0;
    int16_t iBPP = 0;
    uint32_t lImageSize = 0;
    int8_t bEnc = 0;
    unsigned char* pImage = nullptr;    // owned
    unsigned char* pPalette = nullptr;  // owned
    unsigned char* pData = nullptr;     // owned, the whole file while decoding
    uint32_t lFileSize = 0;
};
