// The drawing style of lines and polygons: fill and stroke colours, stroke
// width and dash, and the canvas path mode (0 fill, 1 stroke, 2 both).
#pragma once

#include "NColor.h"

#include <cstdint>
#include <vector>

inline constexpr int32_t kFeaturePathFill = 0;
inline constexpr int32_t kFeaturePathStroke = 1;
inline constexpr int32_t kFeaturePathFillStroke = 2;

class CFeatureStyle
{
public:
    CFeatureStyle() = default;
    CFeatureStyle(const CFeatureStyle& other) = default;
    CFeatureStyle& operator=(const CFeatureStyle& other) = default;
    virtual ~CFeatureStyle() = default;

    NColor GetFillColour() const { return mFillColour; }
    void SetFillColour(const NColor& colour) { mFillColour = colour; }
    NColor GetStrokeColour() const { return mStrokeColour; }
    void SetStrokeColour(const NColor& colour) { mStrokeColour = colour; }
    float GetStrokeWidth() const { return mStrokeWidth; }
    void SetStrokeWidth(float width) { mStrokeWidth = width; }
    // Dash and gap lengths; empty draws solid.
    std::vector<float> GetStrokeDash() const { return mStrokeDash; }
    void SetStrokeDash(const std::vector<float>& dash) { mStrokeDash = dash; }
    int32_t GetPathMode() const { return mPathMode; }
    void SetPathMode(int32_t mode) { mPathMode = mode; }

private:
    NColor mFillColour = NColor(1.0f, 1.0f, 1.0f, 1.0f);
    NColor mStrokeColour = NColor(0.0f, 0.0f, 0.0f, 1.0f);
    float mStrokeWidth = 1.0f;
    std::vector<float> mStrokeDash;
    int32_t mPathMode = kFeaturePathFillStroke;
};
