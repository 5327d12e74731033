// The scale bar in the map's bottom-left corner: a bar of a round length in
// the user's units (metric or imperial) with that length written under it.
#pragma once

#include "CMapRendererView.h"
#include "NListener.h"
#include "NString.h"

#include <array>

class CSceneImage;

// The shortest bar shown, and the length the steps aim for (pixels).
inline constexpr float kCRScaleMinLength = 40.0f;
inline constexpr float kCRScaleTargetLength = 80.0f;
inline constexpr double kCRScaleMilesPerMetre = 0.0006213711922373339;

class CRLayerScale : public CMapRendererView, public NListener
{
public:
    // Bottom-left, 8 pixels in; draws the bar images; listens to the unit
    // converter and the map view.
    explicit CRLayerScale(CMapRenderer* renderer);
    ~CRLayerScale() override;

    // 'Mcat', 'Mcvi' and 'ucvm' update the bar.
    void DoMessage(NBroadcastMsg message, void* param) override;

    // The length and text for the visible area; lays the bar out when they,
    // the shown flag or whether the bar fits in the view changed.
    void Update();
    // Shown with the option bit, at least 40 pixels long and when the bar
    // fits in the view.
    void Layout();
    // The text with a white glow, or none for an empty text. One reference.
    CSceneImage* CreateLabelImage() const;

    bool IsShown() const { return mShown; }
    float GetLength() const { return mLength; }
    NString GetText() const { return mText; }
    // Left end, right end, middle piece, label.
    CSceneView* GetPartView(size_t index) const { return mViews[index]; }

    // The converter's distance; in imperial units half, a quarter and an
    // eighth of a mile as fractions ("1/8 mile").
    static NString GetLabelText(double metres, bool metric);
    // The 1-2-5 steps from 1 to 50,000,000.
    static std::array<double, 24> GetSteps();
    // The bar for a ground distance across a pixel width: its value in
    // metres and its length in pixels (not yet rounded).
    static void ChooseBar(double metres, double pixels, bool metric, double& value, double& length);

private:
    bool mShown = true;
    bool mFits = true;
    float mLength = 0.0f;
    NString mText;
    std::array<CSceneImage*, 4> mImages{};
    std::array<CSceneView*, 4> mViews{};
};
