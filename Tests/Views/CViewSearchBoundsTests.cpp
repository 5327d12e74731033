// The search circle over a dark map: lighter outside the circle, untouched
// inside it, and nothing at all when the circle holds the whole view.
#include "AppTestSupport.h"
#include "CMapView.h"
#include "CMapWidget.h"
#include "CModelSearchResults.h"
#include "CScene.h"
#include "CViewSearchBounds.h"

#include <gtest/gtest.h>

namespace
{
// The red channel of a pixel of the scene's image.
int Red(const CImage& image, int x, int y)
{
    return image.GetData().GetBytes()[y * image.GetRowBytes() + x * 4 + 2];
}

// A square of two radii (metres) around the coordinate.
CCoordinateRect Around(const CCoordinate& centre, double radius)
{
    const double dLat = radius / 111320.0;
    const double dLon = dLat / std::cos(centre.GetLatitude() * M_PI / 180.0);
    return CCoordinateRect(CCoordinate(centre.GetLatitude() + dLat, centre.GetLongitude() - dLon, 0.0),
                           CCoordinate(centre.GetLatitude() - dLat, centre.GetLongitude() + dLon, 0.0));
}
} // namespace

TEST(CViewSearchBounds, ShadesTheMapOutsideTheCircleUnlessTheCircleHoldsTheView)
{
    AppTestFolder app;
    const CCoordinate centre(10.0, 10.0, 0.0);
    struct Case
    {
        int32_t zoom;
        double radius;
        bool shaded;
    };
    // At zoom 14 a 1 km circle sits inside the 400 x 300 view; 1000 km
    // holds all of it.
    const Case cases[] = {{14, 1000.0, true}, {14, 1000000.0, false}, {8, 50000.0, true}};
    for (const Case& c : cases)
    {
        CModelSearchResults model;
        CMapWidget widget;
        widget.SetBackgroundColor(NColor(0.2f, 0.2f, 0.2f, 1.0f));
        widget.GetMapView()->SetViewSize(NRectangle(0, 0, 400, 300));
        widget.GetMapView()->SetZoom(c.zoom);
        widget.GetMapView()->SetCentre(centre);
        auto* bounds = new CViewSearchBounds(&widget, &model);
        widget.GetScene()->GetRootView()->AddSubview(bounds);
        widget.GetScene()->GetRootView()->LayoutSubviews();
        EXPECT_FALSE(bounds->IsVisible());
        EXPECT_EQ(bounds->GetFrame().size.width, 400);

        model.GetQuery()->SetArea(Around(centre, c.radius));
        bounds->SetVisible(true);
        const NRectangle circle = bounds->GetCircleRect();
        EXPECT_NEAR(circle.GetMidX(), 200.0f, 1.0f);
        // (Mercator stretches a large square northwards.)
        EXPECT_NEAR(circle.GetMidY(), 150.0f, 0.01f * std::abs(circle.size.height) + 1.0f);
        EXPECT_EQ(CViewSearchBounds::CoversView(circle, bounds->GetBounds()), !c.shaded) << c.radius;

        const CImage shot = widget.GetScene()->RenderImage();
        ASSERT_TRUE(shot.IsValid());
        const int dark = int(0.2f * 255.0f);
        // The middle of the circle keeps the map's colour.
        EXPECT_NEAR(Red(shot, 200, 150), dark, 3) << c.radius;
        // A corner lies outside the circle: lightened by white at 0.4.
        const int corner = Red(shot, 3, 3);
        if (c.shaded)
            EXPECT_NEAR(corner, int(0.2f * 0.6f * 255.0f + 0.4f * 255.0f), 6) << c.radius;
        else
            EXPECT_NEAR(corner, dark, 3) << c.radius;
    }
}
