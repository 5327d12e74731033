// One label image placed over a tile (road and place names), carried by the
// tile and stored with it in the disk cache.
#pragma once

#include "CImage.h"
#include "NCacheKey.h"
#include "NRectangle.h"

#include <atomic>
#include <cstdint>

class NData;
class NDictionary;

class CTileLabel
{
public:
    // Zero frame, empty image, priority 0.
    CTileLabel();
    CTileLabel(const CTileLabel&) = delete;
    CTileLabel& operator=(const CTileLabel&) = delete;
    virtual ~CTileLabel() = default;

    // Draws the label image; the base draws nothing.
    virtual void Render() {}

    // In world pixels of the tile's zoom.
    const NRectangle& GetFrame() const { return mFrame; }
    void SetFrame(const NRectangle& frame) { mFrame = frame; }
    float GetPriority() const { return mPriority; }
    void SetPriority(float priority) { mPriority = priority; }
    const CImage& GetImage() const { return mImage; }
    void SetImage(const CImage& image);

    // The key of the label's scene image: the label's serial number, the raw
    // bits of its frame's x and the image's generation, then 0 and -1. The
    // serial is never reused, so a new label at a freed address gets a key
    // of its own.
    NCacheKey GetCacheKey() const;
    uint32_t GetSerial() const { return mSerial; }

    // "Frame" (float rectangle), "Priority" (number) and "Image" (PNG data).
    void Encode(NDictionary& dictionary) const;
    // The same with the image's PNG given (as EncodeImage makes it).
    void Encode(NDictionary& dictionary, const NData& image) const;
    // The image as PNG (any thread).
    NData EncodeImage() const;
    void Decode(const NDictionary& dictionary);

private:
    NRectangle mFrame;
    CImage mImage;
    float mPriority = 0.0f;
    uint32_t mSerial;
    uint32_t mImageGeneration = 0;

    static std::atomic<uint32_t> sNextSerial;
};
