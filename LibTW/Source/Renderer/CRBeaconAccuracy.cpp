/*
 * Sizes and draws the disc that shows how accurate a beacon's position is. ApplyFix works out the
 * radius in pixels and stores it, doubled, as the view's scale; Draw reads it back from there, so
 * a change of accuracy is a change of scale on a 1 by 1 view. The course becomes the view's
 * rotation, and the path itself is drawn in one fixed direction.
 */
#include "CRBeaconAccuracy.h"

#include "CCanvas.h"
#include "CLocationBeacon.h"
#include "CMapRenderer.h"
#include "CMapRendererView.h"
#include "CMapView.h"
#include "Geodesy.h"

#include <algorithm>
#include <cmath>

CRBeaconAccuracy::CRBeaconAccuracy(CMapRenderer* renderer, CLocationBeacon* beacon)
    : CRBeaconView(renderer, beacon)
{
}

float CRBeaconAccuracy::GetAccuracyRadius() const
{
    CMapRenderer* renderer = GetRenderer();
    const NRectangle bounds = ConvertRect(renderer->GetMapView()->GetViewBounds(), nullptr, GetParent());
    if (!(bounds.size.width > 0.0f) || !(bounds.size.height > 0.0f))
        return 0.0f;
    const NPoint left(bounds.GetMinX(), bounds.GetMidY());
    const NPoint right(bounds.GetMaxX(), bounds.GetMidY());
    const double ground =
        GetCoordinateDistance(renderer->PointToCoordinate(left, GetParent(), kMapZoomCurrent),
                              renderer->PointToCoordinate(right, GetParent(), kMapZoomCurrent));
    const LocationFix fix = GetFix();
    const int32_t needed = kLocationFixPosition | kLocationFixAccuracy;
    // A view that spans no ground (a degenerate map) has no disc.
    if ((fix.flags & needed) != needed || !(ground > 0.0) || !std::isfinite(ground))
        return 0.0f;
    // Pixels per unit of ground, times the accuracy: a view 400 pixels wide that spans 2000 on the
    // ground, with an accuracy of 50, gives a radius of 10.
    return float(double(bounds.size.width) / ground * double(fix.accuracy[0]));
}

void CRBeaconAccuracy::ApplyFix()
{
    const LocationFix fix = GetFix();
    mHasCourse = (fix.flags & kLocationFixHeading) != 0;
    if (CLocationBeacon* beacon = GetBeacon())
        mMarkerSize = beacon->GetImage().GetSize();
    const float radius = GetAccuracyRadius();
    // The radius is rounded up before doubling: 20.3 becomes 21 and a scale of 42. A radius that
    // is not finite counts as 0, which Draw skips.
    SetScale(2.0f * std::ceil(std::isfinite(radius) ? std::max(radius, 0.0f) : 0.0f));
    SetRotation(mHasCourse ? fix.heading : 0.0);
    CRBeaconView::ApplyFix();
}

// With a radius of 40 and a 24 by 24 marker, the larger of 10 and 24 is cut to 20.
float CRBeaconAccuracy::GetNotchRadius(float radius) const
{
    NRectangle marker(mMarkerSize);
    marker.AlignInside(GetBounds(), kNRectangleCenter);
    // At most half the disc: a larger notch would cross the disc's own rim.
    return std::min(std::max(radius / 4.0f, std::max(marker.size.width, marker.size.height)), radius / 2.0f);
}

void CRBeaconAccuracy::Draw(CCanvas& canvas)
{
    const float scale = GetScale();
    const float radius = scale / 2.0f;
    // This also keeps a zero scale from reaching the division below.
    if (!(radius >= kCRBeaconAccuracyMinRadius))
        return;
    const float notch = GetNotchRadius(radius);
    const NRectangle bounds = GetBounds();

    canvas.SaveState();
    canvas.SetStrokeColor(kCRBeaconAccuracyStroke);
    canvas.SetFillColor(kCRBeaconAccuracyFill);
    canvas.SetLineWidth(1.0f);
    canvas.Translate(bounds.GetMidX(), bounds.GetMidY());
    // Cancels the view's scale, so that the path and line width below are given in pixels of the
    // finished disc.
    canvas.Scale(1.0f / scale, 1.0f / scale);
    canvas.Rotate(-90.0);
    canvas.BeginPath();
    if (mHasCourse)
    {
        canvas.MoveTo(0.0f, notch);
        canvas.AddArc(NPoint(), radius, 11.25, 337.5 - 11.25);
        canvas.LineTo(0.0f, -notch);
        // Half a turn backwards round the notch, from (0, -notch) to (0, notch), where the path
        // began.
        canvas.AddArc(NPoint(), notch, 270.0, -180.0);
        canvas.ClosePath();
    }
    else
        canvas.AddCircle(NPoint(), radius);
    canvas.DrawPath(kCCanvasPathFillStroke);
    canvas.RestoreState();
}
