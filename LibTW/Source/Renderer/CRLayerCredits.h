// The attribution along the bottom of the map: the logo of the first map
// pack whose credits apply to the visible area and zoom, 16 pixels above one
// line of the credit texts of all such packs, in the bottom-right corner.
#pragma once

#include "CCoordinateRect.h"
#include "CMapRendererView.h"
#include "NListener.h"
#include "NString.h"

#include <vector>

class CMapPack;
class CSceneImage;

// Credits need the option bit and a view at least this wide (pixels).
inline constexpr float kCRCreditsMinWidth = 40.0f;
inline constexpr float kCRCreditsTextHeight = 16.0f;

class CRLayerCredits : public CMapRendererView, public NListener
{
public:
    // Along the bottom, 8 pixels in; listens to the map server and the map view.
    explicit CRLayerCredits(CMapRenderer* renderer);
    ~CRLayerCredits() override;

    // 'Mcat' and 'Mcvi' refresh; 'Mcmp' and 'mpmd' refresh by force.
    void DoMessage(NBroadcastMsg message, void* param) override;

    // The source and text for the visible area; shown when they changed, or
    // always when forced.
    void Refresh(bool force);
    // The packs of the map view's maps with layers in the bounds, without
    // the internal world underlay and overlay.
    std::vector<CMapPack*> GetCreditPacks(const CCoordinateRect& bounds) const;
    // Fade the logo (text) out, then back in with the new one.
    void SetSource(CMapPack* pack);
    void SetText(const NString& text);

    CMapPack* GetSource() const { return mSource; }
    NString GetText() const { return mText; }
    CSceneView* GetLogoView() const { return mLogoView; }
    CSceneView* GetTextView() const { return mTextView; }

    // The credit line drawn in one image 16 pixels high; none for an empty
    // text. One reference for the caller.
    static CSceneImage* CreateTextImage(CScene* scene, const NString& text);

private:
    void ShowSource(bool finished);
    void ShowText(bool finished);
    // Fades the view out and shrinks it, then calls show.
    void FadeOut(CSceneView* view, void (CRLayerCredits::*show)(bool));
    void FadeIn(CSceneView* view);

    CMapPack* mSource = nullptr;
    NString mText;
    CSceneImage* mLogoImage = nullptr;
    CSceneImage* mTextImage = nullptr;
    CSceneView* mLogoView;
    CSceneView* mTextView;
};
