/*
 * Draws the next turn on a square bezel at the top right of the scene, with distance and time in
 * its lower corners. The view starts hidden and listens to the navigator and the shared unit
 * converter; DoMessage passes each message on with a pointer to mStatus, the status that Draw
 * reads. GetImageIndex turns that status into a slot of mImages, which the constructor loads once.
 */
#include "CViewNavigateTurn.h"

#include "CRouteLink.h"
#include "CSceneLayout.h"
#include "CUnitConverter.h"
#include "NBundle.h"
#include "NDate.h"
#include "NavigateViewSupport.h"
#include "StCanvasState.h"

namespace
{
// The order is the contract with GetImageIndex, which returns positions in this table; mImages has
// the same nine slots and the constructor fills them by the same index.
const char* const kImageNames[] = {"NavigateCalculating", "NavigateDestination", "NavigateContinue",
                                   "NavigateLeft",        "NavigateRight",       "NavigateNorth",
                                   "NavigateSouth",       "NavigateEast",        "NavigateWest"};
constexpr float kFigureWidth = 74.0f;
constexpr float kFigureHeight = 25.0f;
} // namespace

CViewNavigateTurn::CViewNavigateTurn(CScene* scene, CRouteNavigator* navigator)
    : CSceneView(scene), mNavigator(navigator)
{
    for (size_t i = 0; i < mImages.size(); ++i)
    {
        // A missing file leaves the slot with its default image, which Draw passes over, so the
        // bezel still appears.
        const NFile file = NBundle().FindResource(kImageNames[i], "png");
        if (file.IsValid() && file.Exists())
            mImages[i] = CImage(file);
    }
    SetFrame(NRectangle(kNavigateViewSize, kNavigateViewSize));
    SetLayout(
        CSceneLayout{kCSLayoutTop | kCSLayoutRight, kNavigateViewMargin, 0.0f, 0.0f, kNavigateViewMargin});
    SetVisible(false);
    mNavigator->AddListener(this);
    CUnitConverter::GetShared()->AddListener(this);
}

CViewNavigateTurn::~CViewNavigateTurn() = default;

int32_t CViewNavigateTurn::GetImageIndex(int32_t state, int32_t kind)
{
    if (state == kNavigationCalculating)
        return 0;
    if (state != kNavigationInstruction || kind < 0 || kind > kRouteInstructionSouthWest)
        return -1;
    // Kinds up to south follow the table shifted by one, as slot 0 is the calculating image: kind
    // 0 gives 1, NavigateDestination.
    if (kind <= kRouteInstructionSouth)
        return kind + 1;
    // East, north-east and south-east share one image, as do the west ones.
    return (kind % 2 == 0) ? 7 : 8;
}

const char* CViewNavigateTurn::GetImageName(int32_t index)
{
    return index >= 0 && index < int32_t(std::size(kImageNames)) ? kImageNames[index] : "";
}

void CViewNavigateTurn::Draw(CCanvas& canvas)
{
    const NRectangle bounds = GetBounds();
    StCanvasState state(canvas);
    DrawNavigateBezel(canvas, bounds);
    const int32_t index = GetImageIndex(mStatus.state, mStatus.kind);
    // The index is tested first, since -1 cast to size_t would reach far outside the array.
    if (index >= 0 && mImages[size_t(index)].IsValid())
        canvas.DrawImage(mImages[size_t(index)], bounds);
    if (mStatus.state != kNavigationInstruction)
        return;
    SetNavigateTextLook(canvas);
    const CCanvasTextStyle style{4, kCCanvasAlignCenter, kCCanvasAlignCenter, kCCanvasTruncateNone};
    const CUnitConverter* units = CUnitConverter::GetShared();
    // Both figures sit in a strip 25 high along the bottom edge, the distance at its left end and
    // the time at its right.
    const float y = bounds.origin.y + bounds.size.height - kFigureHeight;
    canvas.DrawText(units->FormatDistance(mStatus.distanceToNext),
                    NRectangle(bounds.origin.x, y, kFigureWidth, kFigureHeight), style);
    canvas.DrawText(
        units->FormatDuration(NDate(mStatus.timeToNext)),
        NRectangle(bounds.origin.x + bounds.size.width - kFigureWidth, y, kFigureWidth, kFigureHeight),
        style);
}

void CViewNavigateTurn::DoMessage(NBroadcastMsg message, void*)
{
    HandleNavigateMessage(this, mNavigator, &mStatus, message);
}
