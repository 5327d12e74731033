/*
 * Keeps a tree of views, each backed by one layer that the scene creates and the view deletes.
 * Geometry, opacity, shadow and animation calls pass to the layer, while the view holds the tree,
 * the layout margins and a few settings itself. Sub-views are listed from bottom to top: drawing
 * order, hit testing and Restack all rely on that order. A frame change runs the view's own layout
 * first and then its sub-views', which carries a resize down the tree.
 */
#include "CSceneView.h"

#include "CCanvas.h"
#include "CScene.h"
#include "CSceneEvent.h"
#include "CSceneImage.h"
#include "NMathUtilities.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace
{
// The difference is taken in double. Neighbouring floats of size 1 or more lie over 1e-9 apart, so
// for such values this amounts to an exact comparison.
bool NearlyEqual(float a, float b) { return std::fabs(double(a) - double(b)) < 1e-9; }

bool SameFrame(const NRectangle& a, const NRectangle& b)
{
    return NearlyEqual(a.origin.x, b.origin.x) && NearlyEqual(a.origin.y, b.origin.y) &&
           NearlyEqual(a.size.width, b.size.width) && NearlyEqual(a.size.height, b.size.height);
}
} // namespace

CSceneView::CSceneView(CScene* scene) : mScene(scene)
{
    // The layer has to exist before SetAttributes, which forwards the attributes to it.
    mLayer = scene->CreateLayer(this);
    SetAttributes(kCSViewHasContent, 0);
}

// Sub-views go first, while this view's layer still exists to be detached from. Leaving the parent
// passes false, since this view is already being deleted. Overrides of DidMoveToParent do not run
// for this view here, because the derived part is already gone.
CSceneView::~CSceneView()
{
    RemoveAllSubviews();
    if (mParent != nullptr)
        mParent->RemoveSubview(this, false);
    CSceneLayer* layer = mLayer;
    // Cleared before the delete, so a call to SetAttributes made while the layer is being
    // destroyed finds null and leaves it alone.
    mLayer = nullptr;
    delete layer;
}

// Handlers ------------------------------------------------------------------

NStatus CSceneView::HandleViewDraw(const CSceneEvent& event)
{
    CCanvas* canvas = event.GetCanvas();
    if (canvas == nullptr)
        return kNErrNotHandled;
    // Saved and restored around Draw, so clipping or transforms that a view sets do not carry over
    // to whatever is drawn next.
    canvas->SaveState();
    Draw(*canvas);
    canvas->RestoreState();
    return kNoErr;
}

// The point is in this view's own coordinates. Without the kCSViewHitTest attribute the view
// itself is never hit, though FindViewAt still searches its sub-views.
int32_t CSceneView::HitTest(const NPoint& point)
{
    if (IsSet(kCSViewHitTest) && GetBounds().Contains(point))
        return kCSHitView;
    return kCSHitNone;
}

void CSceneView::DumpTree(int32_t depth)
{
    NString indent;
    for (int32_t i = 0; i < depth; i++)
        indent += "  ";
    (void)indent;
    for (CSceneView* view : mSubviews)
        view->DumpTree(depth + 1);
}

void CSceneView::Draw(CCanvas&) {}
// Called by AddSubview and RemoveSubview once mParent has its new value, which is null after a
// removal.
void CSceneView::DidMoveToParent() {}
void CSceneView::DidChangeVisibility() {}

void CSceneView::SetAttributes(NBitfield setThese, NBitfield clearThese)
{
    NAttributes::SetAttributes(setThese, clearThese);
    if (mLayer != nullptr)
        mLayer->SetAttributes(GetAttributes());
}

// Tree ------------------------------------------------------------------------

void CSceneView::AddSubview(CSceneView* view)
{
    if (view == nullptr || view == this)
        return;
    // Also covers a view that is already in this list: it is taken out and added again on top,
    // never listed twice. A view that changes parent therefore gets DidMoveToParent twice, first
    // with no parent and then with the new one.
    if (view->mParent != nullptr)
        view->mParent->RemoveSubview(view, false);
    mSubviews.push_back(view);
    view->mParent = this;
    view->mLayer->SetParent(mLayer);
    view->DidMoveToParent();
    view->Layout();
}

void CSceneView::RemoveSubview(CSceneView* view, bool deleteView)
{
    // From the top: the views removed one after another (all of them, on
    // deletion) are found at once.
    auto found = std::find(mSubviews.rbegin(), mSubviews.rend(), view);
    if (found == mSubviews.rend())
        return;
    // Turns the reverse iterator into a forward one at the same element: base() alone points one
    // past it. In [A, B, C] with B found, found.base() is C, while the base of the next one is B.
    mSubviews.erase(std::next(found).base());
    // Cleared before any delete, so the destructor of the removed view does not call back into
    // this list.
    view->mParent = nullptr;
    if (view->mLayer != nullptr)
        view->mLayer->SetParent(nullptr);
    view->DidMoveToParent();
    if (deleteView)
        delete view;
}

// Takes views off the top until the last doomed one is gone, then puts the others back in their
// old order. Deleting B from [A, B, C, D] detaches D and C, deletes B and adds C and D again,
// while A is never touched. The views put back get DidMoveToParent for both steps.
void CSceneView::DeleteSubviews(const std::vector<CSceneView*>& views)
{
    // A set, so a view named twice counts once in "left"; nulls and views of another parent are
    // ignored.
    std::unordered_set<CSceneView*> doomed;
    for (CSceneView* view : views)
        if (view != nullptr && view->mParent == this)
            doomed.insert(view);
    size_t left = doomed.size();
    std::vector<CSceneView*> kept;
    while (left > 0 && !mSubviews.empty())
    {
        CSceneView* view = mSubviews.back();
        const bool remove = doomed.count(view) != 0;
        RemoveSubview(view, remove);
        if (remove)
            left--;
        else
            kept.push_back(view);
    }
    for (auto view = kept.rbegin(); view != kept.rend(); ++view)
        AddSubview(*view);
}

void CSceneView::RemoveFromParent()
{
    if (mParent != nullptr)
        mParent->RemoveSubview(this, false);
}

void CSceneView::RemoveAllSubviews()
{
    while (!mSubviews.empty())
        RemoveSubview(mSubviews.back(), true);
}

// A null reference means the whole list: above puts the view on top, otherwise at the bottom.
void CSceneView::MoveSubview(CSceneOrder mode, CSceneView* view, CSceneView* reference)
{
    if (view == reference)
        return;
    auto found = std::find(mSubviews.begin(), mSubviews.end(), view);
    if (found == mSubviews.end())
        return;
    // Erased before the reference is searched for, since erasing shifts the positions. Moving A
    // above C in [A, B, C] leaves [B, C], finds C at 1 and inserts after it, giving [B, C, A].
    mSubviews.erase(found);

    if (reference == nullptr)
    {
        if (mode == kCSOrderAbove)
            mSubviews.push_back(view);
        else
            mSubviews.insert(mSubviews.begin(), view);
    }
    else
    {
        auto at = std::find(mSubviews.begin(), mSubviews.end(), reference);
        if (at == mSubviews.end())
            mSubviews.push_back(view); // not a sibling: keep the view, on top
        else if (mode == kCSOrderBelow)
            mSubviews.insert(at, view);
        else
            mSubviews.insert(at + 1, view);
    }
    Restack();
}

void CSceneView::MoveSubview(CSceneOrder mode, CSceneView* reference)
{
    if (mParent != nullptr)
        mParent->MoveSubview(mode, this, reference);
}

// A negative answer places the first view below the second; views that compare as 0 keep their
// present order.
void CSceneView::SortSubviews(const CSceneViewCompare& compare)
{
    // A strict ordering for the sort whatever the function answers for
    // equal or inconsistent pairs.
    std::stable_sort(mSubviews.begin(), mSubviews.end(),
                     [&compare](const CSceneView* a, const CSceneView* b) { return compare(a, b) < 0; });
    Restack();
}

// Makes the layer order match the list. It works from the top down, so each sibling used as a
// reference is already in place: for [A, B, C], B goes below C and then A below B. With fewer than
// two sub-views the loop does not run.
void CSceneView::Restack()
{
    for (size_t i = mSubviews.size(); i-- > 1;)
        mSubviews[i - 1]->mLayer->StackBefore(mSubviews[i]->mLayer);
}

CSceneView* CSceneView::GetRootView()
{
    CSceneView* view = this;
    while (view->mParent != nullptr)
        view = view->mParent;
    return view;
}

// Geometry ----------------------------------------------------------------------

NRectangle CSceneView::GetFrame() const { return mLayer->GetFrame(); }

// The layout has the last word: margins that are kept can replace the frame just set. Sub-views
// follow afterwards because their margins are measured against this view's size.
void CSceneView::SetFrame(const NRectangle& frame)
{
    mLayer->SetFrame(frame);
    Layout();
    LayoutSubviews();
}

NPoint CSceneView::GetPosition() const { return mLayer->GetPosition(); }

void CSceneView::SetPosition(const NPoint& position)
{
    mLayer->SetPosition(position);
    // No pass over the sub-views is needed for a mere move, because their layout depends on this
    // view's size and not on its position.
    Layout();
}

NRectangle CSceneView::GetBounds() const { return NRectangle(GetFrame().size); }

void CSceneView::SetLayout(const CSceneLayout& layout)
{
    mLayout = layout;
    Layout();
}

// Each axis is worked out by itself. Two kept margins stretch the view, one moves it at its
// present size, and none leaves that axis alone. With a parent 200 wide, a view 50 wide and only a
// right margin of 10, right is 190 and left 140.
NRectangle CSceneView::GetLayoutFrame(const NRectangle& frame) const
{
    if (mLayout.flags == 0 || mParent == nullptr)
        return frame;

    NSize parent = mParent->GetFrame().size;
    float left = frame.GetMinX(), top = frame.GetMinY();
    float right = frame.GetMaxX(), bottom = frame.GetMaxY();
    float width = frame.size.width, height = frame.size.height;

    bool keepTop = (mLayout.flags & kCSLayoutTop) != 0, keepBottom = (mLayout.flags & kCSLayoutBottom) != 0;
    if (keepTop && keepBottom)
    {
        top = mLayout.top;
        bottom = parent.height - mLayout.bottom;
    }
    else if (keepTop)
    {
        top = mLayout.top;
        bottom = top + height;
    }
    else if (keepBottom)
    {
        bottom = parent.height - mLayout.bottom;
        top = bottom - height;
    }

    bool keepLeft = (mLayout.flags & kCSLayoutLeft) != 0, keepRight = (mLayout.flags & kCSLayoutRight) != 0;
    if (keepLeft && keepRight)
    {
        left = mLayout.left;
        right = parent.width - mLayout.right;
    }
    else if (keepLeft)
    {
        left = mLayout.left;
        right = left + width;
    }
    else if (keepRight)
    {
        right = parent.width - mLayout.right;
        left = right - width;
    }

    // Margins that overlap give size 0 instead of a negative one: a left of 60 and a right edge of
    // 50 give width 0 at 60.
    return NRectangle(left, top, std::max(right, left) - left, std::max(bottom, top) - top);
}

// SetFrame calls this method again, and the recursion ends once the frame read back from the layer
// equals the computed one. Without the comparison it would not end.
void CSceneView::Layout()
{
    NRectangle frame = GetFrame();
    NRectangle layoutFrame = GetLayoutFrame(frame);
    if (!SameFrame(frame, layoutFrame))
        SetFrame(layoutFrame);
}

void CSceneView::LayoutSubviews()
{
    // A copy: a sub-view's layout may not change the list, but a careless
    // DidMoveToParent elsewhere must not invalidate the walk.
    std::vector<CSceneView*> subviews = mSubviews;
    for (CSceneView* view : subviews)
        view->Layout();
}

// Adds up frame origins from this view to the root, the root's own included; scale and rotation do
// not enter. A view at (10, 20) in a root at (100, 50) gives (110, 70).
NPoint CSceneView::ConvertPointToScene() const
{
    NPoint point;
    for (const CSceneView* view = this; view != nullptr; view = view->mParent)
        point += view->GetFrame().origin;
    return point;
}

// Goes by way of scene coordinates, and a null view stands for the scene itself.
NPoint CSceneView::ConvertPoint(const NPoint& point, const CSceneView* from, const CSceneView* to)
{
    if (from == to)
        return point;
    NPoint result = point;
    if (from != nullptr)
        result += from->ConvertPointToScene();
    if (to != nullptr)
        result -= to->ConvertPointToScene();
    return result;
}

NRectangle CSceneView::ConvertRect(const NRectangle& rect, const CSceneView* from, const CSceneView* to)
{
    return NRectangle(ConvertPoint(rect.origin, from, to), rect.size);
}

// Searches from the top sub-view down and tests this view last, so the topmost hit wins. A point
// outside this view's bounds ends the search, even where a sub-view extends beyond them.
CSceneView* CSceneView::FindViewAt(const NPoint& point)
{
    if (!mVisible || !GetBounds().Contains(point))
        return nullptr;
    for (size_t i = mSubviews.size(); i-- > 0;)
    {
        CSceneView* view = mSubviews[i];
        if (!view->IsVisible())
            continue;
        CSceneView* found = view->FindViewAt(ConvertPoint(point, this, view));
        if (found != nullptr)
            return found;
    }
    // A null result lets the caller's loop go on to the sibling below.
    return HitTest(point) == kCSHitNone ? nullptr : this;
}

// Visual properties -------------------------------------------------------------

void CSceneView::SetVisible(bool visible)
{
    // Setting the same value again does nothing, so DidChangeVisibility runs only on a real
    // change.
    if (visible == mVisible)
        return;
    mVisible = visible;
    mLayer->SetVisible(visible);
    DidChangeVisibility();
}

float CSceneView::GetOpacity() const { return mLayer->GetOpacity(); }
void CSceneView::SetOpacity(float opacity) { mLayer->SetOpacity(opacity); }
CCanvasShadow CSceneView::GetShadow() const { return mLayer->GetShadow(); }

void CSceneView::SetShadow(const CCanvasShadow& shadow)
{
    mLayer->SetShadow(shadow);
    // Only views with this attribute also ask the layer to update after a shadow change.
    if (IsSet(kCSViewDrawsShadow))
        mLayer->Update();
}

NPoint CSceneView::GetAnchor() const { return mLayer->GetAnchor(); }
void CSceneView::SetAnchor(const NPoint& anchor) { mLayer->SetAnchor(anchor); }
float CSceneView::GetScale() const { return mLayer->GetScale(); }
void CSceneView::SetScale(float scale) { mLayer->SetScale(scale); }
double CSceneView::GetRotation() const { return mLayer->GetRotation(); }
void CSceneView::SetRotation(double degrees) { mLayer->SetRotation(degrees); }

void CSceneView::BeginAnimation(const CSceneAnimationSettings& settings) { mLayer->BeginAnimation(settings); }
void CSceneView::CommitAnimation() { mLayer->CommitAnimation(); }
void CSceneView::StopAnimation() { mLayer->StopAnimation(); }

void CSceneView::SetCursor(CSceneCursor cursor)
{
    // Kept here as well because the layer interface offers no way to read the cursor back; the
    // cache settings are kept for the same reason.
    mCursor = cursor;
    mLayer->SetCursor(cursor);
}

CSceneImage* CSceneView::GetImage() const { return mLayer->GetImage(); }
void CSceneView::SetImage(CSceneImage* image) { mLayer->SetImage(image); }

bool CSceneView::HasImage() const
{
    CSceneImage* image = mLayer->GetImage();
    // An image that is set but not valid counts as no image.
    return image != nullptr && image->IsValid();
}

void CSceneView::SetCacheMode(CSceneCacheMode mode)
{
    mCacheMode = mode;
    mLayer->SetCacheMode(mode);
}

void CSceneView::SetCachesSubviews(bool caches)
{
    mCachesSubviews = caches;
    mLayer->SetCachesSubviews(caches);
}

void CSceneView::Invalidate() { mLayer->Update(); }
void CSceneView::SetFocus() { mLayer->SetFocus(); }
