// A map view on a recording scene showing a feature group, with helpers to
// place features by world pixel, find their views and draw a view into an
// image for pixel probes.
#pragma once

#include "CCanvasSk.h"
#include "CFeatureLine.h"
#include "CFeaturePolygon.h"
#include "CFeatureTrack.h"
#include "CImage.h"
#include "CMapRenderer.h"
#include "CMapView.h"
#include "CRFeatureLayer.h"
#include "CRFeatureView.h"
#include "CRLayerContent.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "MapViewTestSupport.h"

#include <array>
#include <memory>
#include <vector>

inline constexpr int32_t kFeatureTestZoom = 10;

// World pixels at the test zoom near the middle of the world.
inline constexpr float kFeatureTestX = 131072.0f;
inline constexpr float kFeatureTestY = 87000.0f;

struct FeatureMap : MapViewOnScene
{
    explicit FeatureMap(int32_t zoom = kFeatureTestZoom) : MapViewOnScene(800.0f, 600.0f)
    {
        view->SetZoom(zoom);
        view->SetCentre(Coordinate(0.0f, 0.0f));
        view->SetFeatureGroup(&group);
    }
    ~FeatureMap()
    {
        view->SetFeatureGroup(nullptr);
        view.reset();
    }

    // The coordinate of a point given relative to the test origin, in world
    // pixels of the test zoom.
    CCoordinate Coordinate(float dx, float dy) const
    {
        return view->PointToCoordinate(NPoint(kFeatureTestX + dx, kFeatureTestY + dy), kFeatureTestZoom);
    }
    std::vector<CCoordinate> Coordinates(const std::vector<NPoint>& offsets) const
    {
        std::vector<CCoordinate> result;
        for (const NPoint& offset : offsets)
            result.push_back(Coordinate(offset.x, offset.y));
        return result;
    }
    // A point relative to the test origin in the feature layers' coordinates
    // (world pixels of the test zoom).
    static NPoint Point(float dx, float dy) { return NPoint(kFeatureTestX + dx, kFeatureTestY + dy); }

    void Show(const std::vector<CFeature*>& features) { group.SetFeatures(features); }

    CRLayerContent* Host() const
    {
        return dynamic_cast<CRLayerContent*>(Renderer()->GetContentLayer()->GetSubviews().front());
    }
    CRFeatureLayer* Layer(int32_t type) const
    {
        return dynamic_cast<CRFeatureLayer*>(Host()->GetLayer(type));
    }
    CRFeatureView* ViewOf(const CFeature* feature) const
    {
        for (int32_t type = 0; type < kCRContentLayerCount; type++)
            if (CRFeatureLayer* layer = Layer(type))
                if (CRFeatureView* found = layer->GetFeatureView(feature))
                    return found;
        return nullptr;
    }

    CFeatureGroup group;
};

inline std::unique_ptr<CFeatureLine> MakeLine(const FeatureMap& map, const std::vector<NPoint>& offsets,
                                              const CFeatureStyle& style = CFeatureStyle())
{
    auto line = std::make_unique<CFeatureLine>();
    line->SetPoints(map.Coordinates(offsets));
    line->SetStyle(style);
    return line;
}

inline std::unique_ptr<CFeatureTrack> MakeTrack(const FeatureMap& map, const std::vector<NPoint>& offsets)
{
    auto track = std::make_unique<CFeatureTrack>();
    for (const CCoordinate& coordinate : map.Coordinates(offsets))
    {
        auto* sample = new CTrackSample();
        sample->SetCoordinate(coordinate);
        track->AddSample(sample);
    }
    return track;
}

// Points 1 px apart along the row y = 0, from x = 0 to x = last, then the
// points that follow.
inline std::vector<NPoint> RowThen(int last, const std::vector<NPoint>& then)
{
    std::vector<NPoint> points;
    for (int x = 0; x <= last; x++)
        points.emplace_back(float(x), 0.0f);
    points.insert(points.end(), then.begin(), then.end());
    return points;
}

// The view drawn alone into a transparent image of its frame's size.
inline CImage DrawView(CRFeatureView* view)
{
    const NRectangle frame = view->GetFrame();
    CImage image(int32_t(frame.size.width), int32_t(frame.size.height), 0, kCImageFormatRGBA32);
    CCanvasSk canvas(&image);
    canvas.SaveState();
    view->Draw(canvas);
    canvas.RestoreState();
    return image;
}

// Red, green, blue and alpha (premultiplied) of the pixel under a point in
// the feature layers' coordinates; zeros outside the image.
inline std::array<int, 4> ProbeAt(const CImage& image, const NRectangle& frame, const NPoint& point)
{
    const int x = int(point.x - frame.origin.x), y = int(point.y - frame.origin.y);
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
        return {0, 0, 0, 0};
    const uint8_t* p = image.GetData().GetBytes() + size_t(y) * size_t(image.GetRowBytes()) + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}
