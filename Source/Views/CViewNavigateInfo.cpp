/*
 * Draws the navigation panel: the instruction at double size in the middle and, if there is room,
 * distance and time figures in the four corners. Messages from the navigator and the unit
 * converter reach DoMessage, which lets the shared helper work on mStatus; Draw and GetCornerTexts
 * only read that status. The four figures keep one index order from the format keys to the boxes:
 * done and left distance, then done and left time.
 */
#include "CViewNavigateInfo.h"

#include "CSceneLayout.h"
#include "CUnitConverter.h"
#include "NBundle.h"
#include "NDate.h"
#include "NavigateViewSupport.h"
#include "StCanvasState.h"

namespace
{
// The index ties each key to a value in GetCornerTexts and to a box in Draw: 0 top left, 1 top
// right, 2 bottom left, 3 bottom right. Reordering one means reordering all three.
const char* const kFormatKeys[] = {"NavigateDistanceDone", "NavigateDistanceLeft", "NavigateTimeDone",
                                   "NavigateTimeLeft"};
constexpr float kSideInset = 5.0f;
} // namespace

CViewNavigateInfo::CViewNavigateInfo(CScene* scene, CRouteNavigator* navigator)
    : CSceneView(scene), mNavigator(navigator)
{
    // The formats are read once, at construction, and reused for each drawing.
    for (size_t i = 0; i < 4; ++i)
        mFormats[i] = GetMainBundleString(kFormatKeys[i]);
    SetFrame(NRectangle(kNavigateViewSize, kNavigateViewSize));
    SetLayout(CSceneLayout{kCSLayoutLeft | kCSLayoutBottom | kCSLayoutRight, 0.0f, kNavigateViewMargin,
                           kNavigateViewMargin, kNavigateViewMargin});
    SetVisible(false);
    // The navigator is used without a check, so it must not be null.
    mNavigator->AddListener(this);
    CUnitConverter::GetShared()->AddListener(this);
}

CViewNavigateInfo::~CViewNavigateInfo() = default;

std::array<NString, 4> CViewNavigateInfo::GetCornerTexts() const
{
    const CUnitConverter* units = CUnitConverter::GetShared();
    NString values[4] = {
        units->FormatDistance(mStatus.distanceDone), units->FormatDistance(mStatus.distanceLeft),
        units->FormatDuration(NDate(mStatus.timeDone)), units->FormatDuration(NDate(mStatus.timeLeft))};
    // During a calculation the remaining distance and time are not yet known, so placeholders
    // replace them; the "done" figures stay.
    if (mStatus.state == kNavigationCalculating)
    {
        values[1] = GetMainBundleString("UnknownDistance");
        values[3] = GetMainBundleString("UnknownTime");
    }
    std::array<NString, 4> texts;
    for (size_t i = 0; i < 4; ++i)
    {
        // While idle the "left" figures are empty.
        if (mStatus.state == kNavigationIdle && (i == 1 || i == 3))
            continue;
        texts[i].Format(mFormats[i], values[i]);
    }
    return texts;
}

void CViewNavigateInfo::Draw(CCanvas& canvas)
{
    const NRectangle bounds = GetBounds();
    const float w = bounds.size.width, h = bounds.size.height;
    StCanvasState state(canvas);
    DrawNavigateBezel(canvas, bounds);
    SetNavigateTextLook(canvas);

    const CCanvasTextStyle corner{4, kCCanvasAlignCenter, kCCanvasAlignCenter, kCCanvasTruncateNone};
    const float instructionWidth = canvas.MeasureText(mStatus.text, corner).width;
    // The instruction is drawn at twice its measured width, so that width is doubled here. In a
    // view 400 wide the corners appear up to a measured 96, since 200 + 192 + 8 = 400; a longer
    // instruction takes their space.
    if (w >= w / 2.0f + 2.0f * instructionWidth + 8.0f)
    {
        const std::array<NString, 4> texts = GetCornerTexts();
        // At width 400 the boxes span 5 to 105 and 295 to 395, leaving the middle free. At 0.53 of
        // the height the upper and lower boxes overlap slightly: for a height of 100 they cover 0
        // to 53 and 47 to 100.
        const float boxW = w * 0.25f, boxH = h * 0.53f;
        const float left = bounds.origin.x + kSideInset, right = bounds.origin.x + w - kSideInset - boxW;
        const float top = bounds.origin.y, bottom = bounds.origin.y + h - boxH;
        canvas.DrawText(texts[0], NRectangle(left, top, boxW, boxH), corner);
        canvas.DrawText(texts[1], NRectangle(right, top, boxW, boxH), corner);
        canvas.DrawText(texts[2], NRectangle(left, bottom, boxW, boxH), corner);
        canvas.DrawText(texts[3], NRectangle(right, bottom, boxW, boxH), corner);
    }

    const CCanvasTextStyle instruction{4, kCCanvasAlignCenter, kCCanvasAlignCenter, kCCanvasTruncateMiddle};
    canvas.Translate(bounds.origin.x, bounds.origin.y);
    canvas.Scale(2.0f, 2.0f);
    // This shift is in doubled units and cancels the rectangle's offset of a quarter of the size.
    // At width 400 the rectangle starts at 104 and is 192 wide, which lands on 8 to 392 in the
    // view; text beyond that is shortened in the middle.
    canvas.Translate(-w / 4.0f, -h / 4.0f);
    canvas.DrawText(mStatus.text, NRectangle(w / 4.0f + 4.0f, h / 4.0f, w / 2.0f - 8.0f, h / 2.0f),
                    instruction);
}

void CViewNavigateInfo::DoMessage(NBroadcastMsg message, void*)
{
    // Messages of both broadcasters take this one path, with the status passed by address so that
    // the helper can change it.
    HandleNavigateMessage(this, mNavigator, &mStatus, message);
}
