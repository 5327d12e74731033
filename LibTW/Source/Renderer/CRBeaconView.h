// The base of the two views a location beacon has on the map: it follows
// the beacon's position report, glides to each new place over 0.5 s and
// fades out where it is when the position is lost.
#pragma once

#include "CRContentView.h"
#include "LocationFix.h"
#include "NSize.h"

class CLocationBeacon;
class CMapRenderer;

// Position updates: ease in and out over 0.5 s.
inline constexpr int32_t kCRBeaconMoveCurve = 3;
inline constexpr double kCRBeaconMoveDuration = 0.5;

class CRBeaconView : public CRContentView
{
public:
    CRBeaconView(CMapRenderer* renderer, CLocationBeacon* beacon);
    ~CRBeaconView() override = default;

    CMapRenderer* GetRenderer() const { return mRenderer; }
    // The beacon while attached, else null.
    CLocationBeacon* GetBeacon() const { return mBound; }
    LocationFix GetFix() const { return mFix; }

    // Listens to the beacon, then joins the parent and updates.
    void Attach(CSceneView* parent) override;
    // Forgets the beacon first; the view keeps its last report and place
    // while it fades out.
    void Detach() override;
    void ZoomChanged() override;
    // On 'lbmo': the new report, applied inside a 0.5 s animation.
    void Update() override;
    // A beacon view shows itself with its first update.
    void Show() override {}

    // Opacity 1 with a valid position, else 0; then the layout.
    virtual void ApplyFix();
    // The size of the frame centred on the position (zero in the base).
    virtual NSize GetMarkerSize() const { return NSize(); }

    // The beacon's report (flags 0 without one); a position that just
    // became valid is laid out at once, without animation.
    void RefreshFix();
    // The frame of the marker size centred on the position, or on the
    // present frame's centre without a valid position.
    void LayoutAtFix();

private:
    CMapRenderer* mRenderer;
    CLocationBeacon* mBeacon;
    CLocationBeacon* mBound = nullptr;
    LocationFix mFix;
};
