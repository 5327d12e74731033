/*
 * Holds a label's frame, priority and image and converts them to and from a dictionary, the image
 * as PNG. Each label takes a serial number and each image change raises a generation; GetCacheKey
 * combines both, so a replaced image gets a new key.
 */
#include "CTileLabel.h"

#include "CImageEncoder.h"
#include "NData.h"
#include "NDictionary.h"
#include "NUTI.h"

#include <cstring>

std::atomic<uint32_t> CTileLabel::sNextSerial{1};

CTileLabel::CTileLabel() : mFrame(0.0f, 0.0f, 0.0f, 0.0f), mSerial(sNextSerial.fetch_add(1)) {}

void CTileLabel::SetImage(const CImage& image)
{
    mImage = image;
    mImageGeneration++;
}

NCacheKey CTileLabel::GetCacheKey() const
{
    // Raw bits keep fractions apart: 0.25 and 0.5 would both convert to 0.
    uint32_t frameX = 0;
    static_assert(sizeof(frameX) == sizeof(mFrame.origin.x));
    std::memcpy(&frameX, &mFrame.origin.x, sizeof(frameX));
    return NCacheKey(int32_t(mSerial), int32_t(frameX), int32_t(mImageGeneration), 0, -1, -1, -1, -1);
}

void CTileLabel::Encode(NDictionary& dictionary) const { Encode(dictionary, EncodeImage()); }

void CTileLabel::Encode(NDictionary& dictionary, const NData& image) const
{
    dictionary.SetValue("Frame", mFrame);
    dictionary.SetValue("Priority", double(mPriority));
    dictionary.SetValue("Image", image);
}

NData CTileLabel::EncodeImage() const { return CImageEncoder().EncodePNG(mImage, NUTI("public.png")); }

void CTileLabel::Decode(const NDictionary& dictionary)
{
    mFrame = dictionary.GetRectangle("Frame");
    mPriority = float(dictionary.GetFloat64("Priority"));
    // Goes through SetImage so that decoding also raises the generation.
    SetImage(CImageEncoder().Decode(dictionary.GetData("Image")));
}
