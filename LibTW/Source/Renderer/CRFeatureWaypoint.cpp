/*
 * Mirrors a waypoint into a symbol label and turns that label into rectangles for drawing and hit
 * testing. Update copies coordinate, symbol and name from the feature and then runs the base
 * update. BuildDrawData works out the rectangles for a zoom, and DrawFeature and HitTestFeature
 * read them back from the draw data instead of measuring again.
 */
#include "CRFeatureWaypoint.h"

#include "CCanvas.h"
#include "CFeatureWaypoint.h"
#include "CSymbolServer.h"
#include "RendererGeometry.h"

CRFeatureWaypoint::CRFeatureWaypoint(CMapRenderer* renderer) : CRFeatureView(renderer)
{
    SetCacheMode(kCSCacheItem);
}

void CRFeatureWaypoint::Update()
{
    CCoordinate coordinate;
    const CSymbol* symbol = nullptr;
    NString name;
    if (const auto* waypoint = dynamic_cast<const CFeatureWaypoint*>(GetFeature()))
    {
        coordinate = waypoint->GetCoordinate();
        symbol = GetSymbolServer()->GetSymbol(waypoint->GetType());
        name = waypoint->GetName();
    }
    // Each setter stands left of the ||, so it runs even when an earlier one has already reported
    // a change; the other way round, short-circuiting would skip it and leave old values in the
    // label.
    bool changed = mLabel.SetCoordinate(coordinate);
    changed = mLabel.SetSymbol(symbol) || changed;
    changed = mLabel.SetText(name) || changed;
    if (changed)
        Invalidate();
    CRFeatureView::Update();
}

DrawData CRFeatureWaypoint::BuildDrawData(int32_t zoom)
{
    NRectangle frame, symbolFrame, labelFrame;
    if (mLabel.HasCoordinate() && mLabel.HasSymbol())
    {
        const NPoint position = CoordinateToParentPoint(mLabel.GetCoordinate(), zoom);
        symbolFrame = mLabel.GetSymbolFrame(position);
        labelFrame = mLabel.GetLabelFrame(position);
        frame = UnionFrame(symbolFrame, labelFrame);
        // Both frames start in parent coordinates and move by the union's origin. With the symbol
        // at (100, 50) and the label at (90, 70), the union starts at (90, 50), so they become
        // (10, 0) and (0, 20).
        symbolFrame = symbolFrame.GetOffset(-frame.origin.x, -frame.origin.y);
        if (!labelFrame.size.IsZero())
            labelFrame = labelFrame.GetOffset(-frame.origin.x, -frame.origin.y);
        else
            labelFrame = NRectangle();
    }
    DrawData data;
    data.SetValue(GetDrawDataKey(kDrawDataFrame), NVariant(frame));
    data.SetValue(GetDrawDataKey(kDrawDataSymbol), NVariant(symbolFrame));
    data.SetValue(GetDrawDataKey(kDrawDataLabel), NVariant(labelFrame));
    return data;
}

void CRFeatureWaypoint::DrawFeature(CCanvas& canvas, const DrawData& data)
{
    if (GetRect(data, kDrawDataFrame).size.IsZero())
        return;
    if (mLabel.HasSymbol())
        canvas.DrawImage(mLabel.GetSymbolImage(), GetRect(data, kDrawDataSymbol));
    if (mLabel.HasText())
    {
        const CImage image = mLabel.MakeLabelImage(IsSelected());
        if (image.IsValid())
            canvas.DrawImage(image, GetRect(data, kDrawDataLabel));
    }
}

int32_t CRFeatureWaypoint::HitTestFeature(const DrawData& data, const NPoint& point)
{
    // The point comes in the parent's coordinates, while the stored rectangles are local.
    const NPoint local = ConvertPoint(point, GetParent(), this);
    const NRectangle symbol = GetRect(data, kDrawDataSymbol);
    const NRectangle label = GetRect(data, kDrawDataLabel);
    if ((!symbol.size.IsZero() && symbol.Contains(local)) || (!label.size.IsZero() && label.Contains(local)))
        return kCSHitView;
    return kCSHitNone;
}
