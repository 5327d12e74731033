/*
 * Draws the numbered badge of a cluster and keeps track of the member views it stands for. Changes
 * to the members update their common frame and then call Update, which fetches a badge for the new
 * count and centres it on that frame. Badges are looked up by a key made from their text, so
 * clusters of equal count share one image. Member views are held as plain pointers, and showing or
 * hiding them reaches straight through those pointers.
 */
#include "CRContentCluster.h"

#include "CCanvasSk.h"
#include "CImage.h"
#include "CScene.h"
#include "CSceneImage.h"
#include "RendererGeometry.h"
#include "NColor.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// A toothed quarter circle in units of r: every second point on the circle
// of radius r about (r, r), the others 0.18 r inside it.
constexpr float kCorner[14][2] = {{0.155f, 1.0f},  {0.0f, 0.885f},  {0.19f, 0.805f},  {0.06f, 0.65f},
                                  {0.26f, 0.62f},  {0.17f, 0.435f}, {0.375f, 0.455f}, {0.33f, 0.25f},
                                  {0.525f, 0.32f}, {0.53f, 0.115f}, {0.705f, 0.23f},  {0.76f, 0.03f},
                                  {0.9f, 0.18f},   {1.0f, 0.0f}};
constexpr int kCornerPoints = 14;
constexpr const char* kBadgeKeySuffix = "#c+l+u+s+t+3+r#";
const NColor kBadgeFill(0.22f, 0.459f, 0.843f, 1.0f);

// Mirroring on one axis turns the direction of travel round, so those corners are read in reverse
// to keep the outline running one way. Mirroring on both axes restores the direction, and the
// table is read forwards.
void AddCorner(std::vector<NPoint>& outline, float width, float height, float r, bool mirrorX, bool mirrorY,
               bool reversed)
{
    for (int n = 0; n < kCornerPoints; n++)
    {
        const float* point = kCorner[reversed ? kCornerPoints - 1 - n : n];
        float x = point[0] * r, y = point[1] * r;
        outline.emplace_back(mirrorX ? width - x : x, mirrorY ? height - y : y);
    }
}

// Adds teeth between two corners, left to right along the top and right to left along the bottom.
// The last point lies where the next corner starts. An edge too short for one whole tooth adds
// nothing, and the corners then join directly.
void AddEdge(std::vector<NPoint>& outline, float width, float height, float r, bool bottom)
{
    float span = width - 2.0f * r;
    if (!(span > 0.0f))
        return;
    // From the corner table's last two points, in double precision as
    // written: a tooth is 0.18 r deep and 0.2 r wide.
    double depth = std::fabs(0.0 - 0.18) * double(r);
    double toothWidth = 2.0 * std::fabs(1.0 - 0.9) * double(r);
    if (!(toothWidth > 0.0))
        return;
    // Whole teeth only, then stretched to fill the span: width 45 and r 10 leave 25, teeth of
    // about 2 fit 12 times, and each half tooth becomes 25 / 24, about 1.04 wide.
    int32_t count = int32_t(std::floor(double(span) / toothWidth));
    if (count < 1)
        return;
    float step = span / float(2 * count);
    float x = bottom ? width - r : r;
    for (int32_t n = 0; n < count; n++)
    {
        x += bottom ? -step : step;
        outline.emplace_back(x, bottom ? height - float(depth) : float(depth));
        x += bottom ? -step : step;
        outline.emplace_back(x, bottom ? height : 0.0f);
    }
}
} // namespace

CCanvasTextStyle GetClusterBadgeTextStyle()
{
    CCanvasTextStyle style;
    style.fontKind = 4;
    style.alignHorizontal = kCCanvasAlignCenter;
    style.alignVertical = kCCanvasAlignCenter;
    style.truncation = kCCanvasTruncateNone;
    return style;
}

NString GetClusterBadgeText(int64_t count)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%ld", long(count));
    return NString(text);
}

// A text measured at 17.3 by 14.2 gives a badge of 38 by 23. Both sides are whole numbers, so the
// conversion to image pixels in CreateClusterBadge loses nothing.
NSize GetClusterBadgeSize(const NSize& textSize)
{
    return NSize(std::ceil(textSize.width) + 2.0f * 10.0f, std::ceil(textSize.height) + 2.0f * 4.0f);
}

NCacheKey GetClusterBadgeKey(const NString& text)
{
    // The suffix keeps a badge's key different from a key made of the bare number text.
    std::string bytes = std::string(text.GetUTF8()) + kBadgeKeySuffix;
    return NCacheKey(NData(NIndex(bytes.size()), bytes.data()));
}

// The corners and edges must be added in this order, since each part continues from the end of the
// one before.
std::vector<NPoint> GetSerratedPillOutline(float width, float height, float radius)
{
    std::vector<NPoint> outline;
    AddCorner(outline, width, height, radius, false, false, false);
    AddEdge(outline, width, height, radius, false);
    AddCorner(outline, width, height, radius, true, false, true);
    AddCorner(outline, width, height, radius, true, true, false);
    AddEdge(outline, width, height, radius, true);
    AddCorner(outline, width, height, radius, false, true, true);
    return outline;
}

CSceneImage* CreateClusterBadge(CScene* scene, int64_t count)
{
    if (scene == nullptr || count < 2)
        return nullptr;

    NString text = GetClusterBadgeText(count);
    // Badges of one count look the same: draw each once.
    const NCacheKey key = GetClusterBadgeKey(text);
    // Tried before any measuring or drawing, so a count already shared costs only the lookup.
    if (CSceneImage* shared = CSceneImage::FindShared(key))
        return shared;
    CCanvasTextStyle style = GetClusterBadgeTextStyle();
    CCanvasSk measurer;
    NSize size = GetClusterBadgeSize(measurer.MeasureText(text, style));
    int32_t width = int32_t(size.width), height = int32_t(size.height);
    // Half the height makes each end of the pill a toothed half circle.
    float radius = size.height * 0.5f;

    CImage image(width, height, width * 4, kCImageFormatRGBA32);
    {
        // The canvas lives in its own block, so it is destroyed before the image goes to the
        // scene.
        CCanvasSk canvas(&image);
        canvas.BeginPath();
        canvas.AddPolygon(GetSerratedPillOutline(size.width, size.height, radius));
        canvas.ClosePath();
        canvas.SetFillColor(kBadgeFill);
        canvas.FillPath();
        canvas.SetFillColor(NColor(1.0f, 1.0f, 1.0f, 1.0f));
        canvas.DrawText(text, NRectangle(0.0f, 0.0f, size.width, size.height), style);
    }
    return scene->GetSceneImage(image, key);
}

CRContentCluster::CRContentCluster(CScene* scene) : CRContentView(scene)
{
    CCanvasShadow shadow;
    shadow.blur = 2.0f;
    shadow.color = NColor(0.0f, 0.0f, 0.0f, 0.25f);
    shadow.offsetX = 0.0f;
    shadow.offsetY = 2.0f;
    SetShadow(shadow);
}

// Only the opacity change sits inside the animation; image and frame are set after it has been
// committed. With fewer than two members there is no badge, and the frame stays zero.
void CRContentCluster::Update()
{
    CSceneImage* badge = CreateClusterBadge(GetScene(), int64_t(mMembers.size()));
    NRectangle frame;
    float opacity = 0.0f;
    if (badge != nullptr)
    {
        frame = badge->GetBounds();
        frame.AlignInside(mMembersFrame, kNRectangleCenter);
        // Centring can give half pixels, such as 111.5, so the corner is moved down to the whole
        // pixel 111.
        frame.origin = NPoint(std::floor(frame.origin.x), std::floor(frame.origin.y));
        opacity = 1.0f;
    }
    BeginAnimation(GetStandardAnimation());
    SetOpacity(opacity);
    CommitAnimation();
    SetImage(badge);
    // CreateClusterBadge returns a reference owned by the caller, which is given up once the image
    // is set.
    if (badge != nullptr)
        badge->Release();
    SetFrame(frame);
}

void CRContentCluster::AddMember(CRContent content, CSceneView* view)
{
    mMembers[content] = view;
    UnionFrameInPlace(mMembersFrame, view->GetFrame());
    Update();
    if (IsVisible())
    {
        view->SetVisible(false);
        // Reaching two members is the point where the badge takes over, so the first member has to
        // be hidden as well.
        if (mMembers.size() == 2)
            SetMembersVisible(false);
    }
}

void CRContentCluster::AddMembers(const std::vector<std::pair<CRContent, CSceneView*>>& members)
{
    for (const auto& [content, view] : members)
    {
        mMembers[content] = view;
        UnionFrameInPlace(mMembersFrame, view->GetFrame());
    }
    // One update for the whole batch avoids a badge lookup and an animation for each member.
    Update();
    if (IsVisible())
    {
        for (const auto& [content, view] : members)
            view->SetVisible(false);
        // A batch can go from none to five at once, so this tests for two or more, where AddMember
        // tests for exactly two.
        if (mMembers.size() >= 2)
            SetMembersVisible(false);
    }
}

void CRContentCluster::RemoveMember(CRContent content)
{
    auto found = mMembers.find(content);
    if (found == mMembers.end())
        return;
    CSceneView* removed = found->second;
    mMembers.erase(found);
    // A union can only grow, so the frame is rebuilt from the members that remain.
    mMembersFrame = NRectangle();
    for (const auto& [member, view] : mMembers)
        UnionFrameInPlace(mMembersFrame, view->GetFrame());
    Update();
    removed->SetVisible(true);
    if (mMembers.size() == 1)
        SetMembersVisible(true);
}

// Leaves the members' frame as it was, still covering the forgotten view, until RemoveMember or
// Clear resets it. A member whose view is about to be destroyed must be forgotten before Clear,
// which touches each stored view.
bool CRContentCluster::ForgetMember(CRContent content) { return mMembers.erase(content) != 0; }

void CRContentCluster::Clear()
{
    // Must come before the map is emptied, since it finds the views to show through the map.
    SetMembersVisible(true);
    mMembersFrame = NRectangle();
    mMembers.clear();
    Update();
}

void CRContentCluster::SetMembersVisible(bool visible)
{
    for (const auto& [content, view] : mMembers)
        view->SetVisible(visible);
}

// Tests against the area of all members, which can be far larger than the badge itself.
bool CRContentCluster::Overlaps(const CSceneView* view) const
{
    return view->GetFrame().Intersects(mMembersFrame);
}
