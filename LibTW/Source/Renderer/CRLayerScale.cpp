/*
 * Turns the ground distance across the visible map into a scale bar. Update measures that
 * distance, ChooseBar picks a round value and its pixel length, GetLabelText words it, and Layout
 * places four child views: two ends, a stretched middle and the label. Layout works from the
 * members that Update stores, so a change has to pass through Update to reach the screen.
 * Broadcasts of the map view and the unit converter drive Update.
 */
#include "CRLayerScale.h"

#include "CCanvasSk.h"
#include "CImage.h"
#include "CMapRenderer.h"
#include "CMapView.h"
#include "CScene.h"
#include "CSceneImage.h"
#include "CUnitConverter.h"
#include "Geodesy.h"
#include "NBundle.h"
#include "RendererGeometry.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr const char* kLabelKeySuffix = "#s+c+@+l+e#";
constexpr double kMetresPerMile = 1609.344;
constexpr float kLabelGlowBlur = 2.0f;
const NColor kGlowColour(1.0f, 1.0f, 1.0f, 1.0f);
const NColor kLabelColour(0.1f, 0.1f, 0.1f, 1.0f);

// Indexes both mImages and mViews, so a part's image and view sit at the same place in the two
// arrays.
enum Part : size_t
{
    kLeftEnd = 0,
    kRightEnd = 1,
    kMiddle = 2,
    kLabel = 3
};

CCanvasTextStyle GetLabelStyle()
{
    CCanvasTextStyle style;
    style.fontKind = 3;
    style.alignHorizontal = kCCanvasAlignCenter;
    style.alignVertical = kCCanvasAlignCenter;
    style.truncation = kCCanvasTruncateNone;
    return style;
}

// A bar piece: the path drawn with a light halo, then dark.
CSceneImage* MakeBarImage(CScene* scene, int32_t width, int32_t height, const std::vector<NPoint>& path,
                          int32_t key)
{
    CImage image(width, height, width * 4, kCImageFormatRGBA32);
    {
        CCanvasSk canvas(&image);
        // The wide light stroke comes first; the 2-pixel dark one then covers its middle and
        // leaves a rim of 1 pixel on each side.
        const std::pair<float, NColor> passes[] = {{4.0f, NColor(1.0f, 1.0f, 1.0f, 0.8f)},
                                                   {2.0f, NColor(0.0f, 0.0f, 0.0f, 0.9f)}};
        for (const auto& [lineWidth, colour] : passes)
        {
            canvas.SetLineWidth(lineWidth);
            canvas.SetStrokeColor(colour);
            canvas.BeginPath();
            canvas.AddLines(path);
            canvas.StrokePath();
        }
    }
    return scene->GetSceneImage(image, GetFixedImageKey(key));
}
} // namespace

CRLayerScale::CRLayerScale(CMapRenderer* renderer) : CMapRendererView(renderer)
{
    CScene* scene = GetScene();
    // The horizontal strokes of all three pieces lie at y = 2 and run to the edge where the pieces
    // meet, so the bar joins without a gap.
    mImages[kLeftEnd] = MakeBarImage(scene, 8, 14, {NPoint(2, 12), NPoint(2, 2), NPoint(8, 2)}, 0x20000);
    mImages[kRightEnd] = MakeBarImage(scene, 8, 14, {NPoint(0, 2), NPoint(6, 2), NPoint(6, 12)}, 0x20001);
    mImages[kMiddle] = MakeBarImage(scene, 4, 4, {NPoint(0, 2), NPoint(4, 2)}, 0x20002);
    mImages[kLabel] = CreateLabelImage();
    for (size_t part = 0; part < mViews.size(); part++)
        mViews[part] = AddChildView(mImages[part], kCSCacheItem);

    SetFrame(NRectangle(0.0f, 0.0f, 0.0f, 16.0f));
    SetLayout(CSceneLayout{kCSLayoutLeft | kCSLayoutBottom, 0.0f, 8.0f, 8.0f, 0.0f});
    SetAttributes(0, kCSViewHasContent);
    // Hidden until the first update gives it a length.
    Layout();
    // Listening starts last, so that a message finds the images and views in place.
    CUnitConverter::GetShared()->AddListener(this);
    GetMapView()->AddListener(this);
}

CRLayerScale::~CRLayerScale()
{
    // Messages stop first, because an update would use the images released below.
    RemoveAllBroadcasters();
    for (CSceneImage*& image : mImages)
        if (image != nullptr)
        {
            image->Release();
            image = nullptr;
        }
}

void CRLayerScale::DoMessage(NBroadcastMsg message, void*)
{
    if (message == kMsgMapViewAttributes || message == kMsgMapViewVisible ||
        message == kMsgUnitConverterChanged)
        Update();
}

std::array<double, 24> CRLayerScale::GetSteps()
{
    std::array<double, 24> steps{};
    double decade = 1.0;
    // Each pass fills one decade of three entries, so 24 entries make eight decades, the last
    // starting at 10,000,000.
    for (size_t n = 0; n < steps.size(); n += 3, decade *= 10.0)
    {
        steps[n] = decade;
        steps[n + 1] = 2.0 * decade;
        steps[n + 2] = 5.0 * decade;
    }
    return steps;
}

// Takes the first step whose bar reaches 80 pixels. Metric example: 10,000 m across 500 pixels is
// 20 m per pixel; step 1000 gives 50 pixels, step 2000 gives 100, so value is 2000 and length 100.
void CRLayerScale::ChooseBar(double metres, double pixels, bool metric, double& value, double& length)
{
    // A distance near zero or an empty width keeps one unit per pixel, which avoids a division by
    // zero; the loop then settles on step 100.
    double perPixel = 1.0, milesPerPixel = 1.0;
    if (std::fabs(metres) > 1e-9 && pixels > 0.0)
    {
        perPixel = metres / pixels;
        milesPerPixel = metres * kCRScaleMilesPerMetre / pixels;
    }
    const std::array<double, 24> steps = GetSteps();
    value = steps.back();
    length = 0.0;
    for (size_t n = 0; n < steps.size(); n++)
    {
        const double step = steps[n];
        length = step / (metric ? perPixel : milesPerPixel);
        if (length < kCRScaleTargetLength)
            continue;
        if (metric)
            value = step;
        else if (n > 0)
            value = step / kCRScaleMilesPerMetre;
        else
        {
            // Halves, quarters, eighths ... of a mile.
            value = kMetresPerMile;
            length = 1.0 / milesPerPixel;
            // A whole mile is at least 80 pixels long here, and a halving is done only if 80
            // remain. At 400 pixels per mile the length goes to 200, then 100, and stops; value is
            // 402.336 m, a quarter of a mile.
            while (length >= 2.0 * kCRScaleTargetLength)
            {
                length *= 0.5;
                value *= 0.5;
            }
        }
        return;
    }
}

NString CRLayerScale::GetLabelText(double metres, bool metric)
{
    const CUnitConverter* converter = CUnitConverter::GetShared();
    // A tenth of a mile or less, such as a sixteenth (0.0625), goes to the converter's format. The
    // 1e-9 does the same for a whole mile that the conversion leaves a hair under 1, which would
    // otherwise read 1/1.
    const double miles = metres * kCRScaleMilesPerMetre;
    // Half, a quarter and an eighth of a mile would be rounded to one
    // decimal (an eighth reads 0.1); they are written as fractions.
    if (metric || !(miles > 0.1 && miles < 1.0 - 1e-9))
        return converter->FormatDistance(metres, metric ? kUnitsMetric : kUnitsImperial);
    char fraction[16];
    std::snprintf(fraction, sizeof(fraction), "1/%ld", long(std::lround(1.0 / miles)));
    NString text;
    text.Format(GetMainBundleString("ScaleMileFraction", "%@ mile", "MapView"), NString(fraction));
    return text;
}

void CRLayerScale::Update()
{
    CMapView* mapView = GetMapView();
    const CCoordinateRect bounds = mapView->GetVisibleBounds(0.0f);
    // The distance runs between the middles of the left and right edges, so the bar holds for the
    // middle row of the view.
    const CCoordinate west = bounds.GetLeftCenter(), east = bounds.GetRightCenter();
    const double metres = GetCoordinateDistance(west, east);
    // Bounds cut by the world's edge span the world's width.
    double pixels = mapView->GetViewBounds().size.width;
    if (west.GetLongitude() <= -180.0 || east.GetLongitude() >= 180.0)
        if (CMapRendererView* tiles = GetRenderer()->GetTilesLayer())
            pixels = tiles->GetFrame().size.width;

    const CUnitConverter* converter = CUnitConverter::GetShared();
    double value = 0.0, length = 0.0;
    ChooseBar(metres, pixels, converter->IsMetric(), value, length);
    // Whole pixels keep the pieces on pixel edges, and a change that leaves the floor alone causes
    // no layout.
    const float whole = std::floor(float(length));
    const bool shown = mapView->IsSet(kMapViewShowScale);
    const NString text = GetLabelText(value, converter->IsMetric());
    // A bar longer than the view (less its margins) would be cut off.
    const bool fits = whole + 2.0f * 8.0f <= mapView->GetViewBounds().size.width;
    // A visible layout draws a new label image each time, so it runs only when one of these four
    // values changed.
    if (shown != mShown || std::fabs(double(whole) - double(mLength)) > 1e-9 || text != mText ||
        fits != mFits)
    {
        mShown = shown;
        mFits = fits;
        mLength = whole;
        mText = text;
        Layout();
    }
}

void CRLayerScale::Layout()
{
    const bool visible = mShown && mFits && mLength >= kCRScaleMinLength;
    for (CSceneView* view : mViews)
        view->SetVisible(visible);
    // The label may go stale while hidden. Becoming visible again takes a change of mShown, mFits
    // or mLength, and that makes Update call Layout, which redraws it.
    if (!visible)
        return;

    const NRectangle label = SetViewImage(mViews[kLabel], mImages[kLabel], CreateLabelImage());
    NRectangle left = mImages[kLeftEnd]->GetBounds();
    NRectangle right = mImages[kRightEnd]->GetBounds();
    NRectangle middle = mImages[kMiddle]->GetBounds();
    // The middle takes what the two 8-pixel ends leave: a bar of 100 gets a middle of 84, from x =
    // 8 to 92. The minimum length of 40 keeps this positive.
    middle.size.width = std::floor(mLength - left.size.width - right.size.width);
    middle.origin.x = left.GetMaxX();
    right.origin.x = middle.GetMaxX();
    NRectangle labelFrame = label;
    labelFrame.origin.x = std::floor(middle.GetMidX() - 0.5f * label.size.width);
    labelFrame.origin.y = middle.GetMaxY();

    const NRectangle frame = GetFrame();
    SetFrame(NRectangle(frame.origin.x, frame.origin.y, right.GetMaxX(), 16.0f));
    mViews[kLeftEnd]->SetFrame(left);
    mViews[kRightEnd]->SetFrame(right);
    mViews[kMiddle]->SetFrame(middle);
    mViews[kLabel]->SetFrame(labelFrame);
}

CSceneImage* CRLayerScale::CreateLabelImage() const
{
    if (mText.IsEmpty())
        return nullptr;
    const CCanvasTextStyle style = GetLabelStyle();
    // Half the blur of 2 gives a margin of 1 pixel on every side, without which the glow would be
    // cut off at the image's edge.
    const float glow = std::ceil(kLabelGlowBlur * 0.5f);
    CCanvasSk measurer;
    const NSize size = measurer.MeasureText(mText, style);
    NRectangle rect =
        RectToWholePixels(NRectangle(0.0f, 0.0f, size.width, size.height).GetInset(-glow, -glow));
    const int32_t width = int32_t(rect.size.width), height = int32_t(rect.size.height);
    rect.origin = NPoint(glow, glow);
    rect.size = size;

    CImage image(width, height, width * 4, kCImageFormatRGBA32);
    {
        CCanvasSk canvas(&image);
        CCanvasShadow shadow;
        shadow.blur = kLabelGlowBlur;
        shadow.color = kGlowColour;
        canvas.SetShadow(shadow);
        canvas.SetFillColor(kGlowColour);
        // Each pass adds the blurred shadow again, so repeating the text makes the glow denser;
        // the dark passes follow so that the letters end up on top.
        for (int n = 0; n < 4; n++)
            canvas.DrawText(mText, rect, style);
        canvas.SetFillColor(kLabelColour);
        for (int n = 0; n < 2; n++)
            canvas.DrawText(mText, rect, style);
    }
    return GetScene()->GetSceneImage(image, GetTextImageKey(mText, kLabelKeySuffix));
}
