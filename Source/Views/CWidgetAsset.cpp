/*
 * Paints one map pack as a tile and reports clicks on it to its listeners. SetMapPack fills the
 * state that paintEvent reads, the pack and its cropped icon, while name and version are fetched
 * from the pack at each paint. The highlight is a single opacity that AnimateSelection drives
 * through the selectionAlpha property. The pack is not owned: the tile listens to it and drops the
 * pointer in DoMessage when the pack is destroyed.
 */
#include "CWidgetAsset.h"

#include "CCanvasQt.h"
#include "CFontQt.h"
#include "CImageQt.h"
#include "CMapPack.h"
#include "CPropertyAnimation.h"
#include "QtBundle.h"
#include "QtConversions.h"

#include <QFontMetrics>
#include <QMouseEvent>

namespace
{
constexpr int kIconWidth = 128;
constexpr int kIconHeight = 122;
const NRectangle kFrameRect(0.0f, 0.0f, 150.0f, 150.0f);
const NRectangle kIconRect(11.0f, 14.0f, float(kIconWidth), float(kIconHeight));
// The captions stack exactly: the name ends at 148 + 18 = 166, where the version starts, and that
// ends at 183, the tile's kHeight.
const NRectangle kNameRect(0.0f, 148.0f, 150.0f, 18.0f);
const NRectangle kVersionRect(0.0f, 166.0f, 150.0f, 17.0f);
const CCanvasTextStyle kNameStyle{4, kCCanvasAlignCenter, kCCanvasAlignCenter, kCCanvasTruncateNone};
const CCanvasTextStyle kVersionStyle{2, kCCanvasAlignCenter, kCCanvasAlignCenter, kCCanvasTruncateNone};

struct TileImages
{
    QImage frame = LoadBundleImage("AssetFrame", "png");
    QImage selection = LoadBundleImage("AssetSelection", "png");
};

const TileImages& GetImages()
{
    // Built on first use, so the images load once, at the first paint, and serve all tiles.
    static const TileImages sImages;
    return sImages;
}

// The text cut in the middle to fit the width, as the canvas draws it.
NString Shorten(const NString& text, const CCanvasTextStyle& style, const NRectangle& rect)
{
    const QFontMetrics metrics(CFontQt(style.fontKind).GetQFont());
    return ToNString(metrics.elidedText(ToQString(text), Qt::ElideMiddle, int(rect.size.width) - 1));
}
} // namespace

CWidgetAsset::CWidgetAsset(QWidget* parent) : CWidget(parent) { setFixedSize(kWidth, kHeight); }

CWidgetAsset::~CWidgetAsset() = default;

void CWidgetAsset::SetMapPack(CMapPack* pack)
{
    if (mPack != nullptr && mPack != pack)
        mPack->RemoveListener(this);
    mPack = pack;
    mIcon = CImage();
    if (mPack != nullptr)
    {
        mPack->AddListener(this);
        const CImage icon = mPack->GetIcon();
        // A smaller icon is taken whole, not padded with transparency.
        mIcon = icon.GetCropped(NRectangle(0.0f, 0.0f, float(std::min(icon.GetWidth(), kIconWidth)),
                                           float(std::min(icon.GetHeight(), kIconHeight))));
    }
    update();
}

void CWidgetAsset::SetShowCaptions(bool show)
{
    mShowCaptions = show;
    setFixedSize(kWidth, show ? kHeight : kHeightWithoutCaptions);
    update();
}

void CWidgetAsset::SetSelectionAlpha(float alpha)
{
    mSelectionAlpha = alpha;
    update();
}

QPropertyAnimation* CWidgetAsset::AnimateSelection(float alpha, double seconds)
{
    if (mAnimation != nullptr)
    {
        // Connections to this tile are cut before the stop, so the old animation's end does not
        // call back into it.
        mAnimation->disconnect(this);
        mAnimation->stop();
    }
    // The name must match the Q_PROPERTY: the animation writes through SetSelectionAlpha, which
    // repaints at each step. Starting from the current opacity avoids a jump, so a fade-in
    // replaced at 0.6 fades out from 0.6.
    auto* animation = new CPropertyAnimation(this, "selectionAlpha", this);
    animation->SetDuration(seconds);
    animation->setStartValue(mSelectionAlpha);
    animation->setEndValue(alpha);
    mAnimation = animation;
    animation->Start(kCAnimationDeleteWhenStopped);
    return animation;
}

NString CWidgetAsset::GetShownName() const
{
    return mPack != nullptr ? Shorten(mPack->GetName(), kNameStyle, kNameRect) : NString();
}

NString CWidgetAsset::GetShownVersion() const
{
    return mPack != nullptr ? Shorten(mPack->GetVersion(), kVersionStyle, kVersionRect) : NString();
}

void CWidgetAsset::NotifySelected() { BroadcastMessage(kMsgAssetSelected, this); }

void CWidgetAsset::DoMessage(NBroadcastMsg message, void* param)
{
    // The parameter is only compared, not used as an object, as the pack is on its way out.
    if (message == kNMsgBroadcasterDestroyed && param == mPack)
    {
        mPack = nullptr;
        mIcon = CImage();
        update();
    }
}

void CWidgetAsset::paintEvent(QPaintEvent*)
{
    CCanvasQt canvas(this, true);
    const TileImages& images = GetImages();
    canvas.DrawQImage(images.frame, kFrameRect);
    if (mPack != nullptr)
    {
        if (mIcon.IsValid())
            canvas.DrawImage(mIcon, kIconRect);
        if (mShowCaptions)
        {
            canvas.SetFillColor(NColor(0.0f, 0.0f, 0.0f, 1.0f));
            canvas.DrawText(GetShownName(), kNameRect, kNameStyle);
            canvas.SetFillColor(NColor(0.4f, 0.4f, 0.4f, 1.0f));
            canvas.DrawText(GetShownVersion(), kVersionRect, kVersionStyle);
        }
    }
    if (mSelectionAlpha > 0.0f)
    {
        // The highlight goes last, both to lie over the icon and because the alpha set here would
        // fade whatever is drawn after it.
        canvas.SetAlpha(mSelectionAlpha);
        canvas.DrawQImage(images.selection, kFrameRect);
    }
}

void CWidgetAsset::mousePressEvent(QMouseEvent* event)
{
    // Taken, so the release comes here and not to a scrolling parent.
    event->accept();
}

void CWidgetAsset::mouseReleaseEvent(QMouseEvent* event)
{
    CWidget::mouseReleaseEvent(event);
    // Letting go outside the tile sends nothing, so a press can be taken back by dragging away.
    if (rect().contains(event->position().toPoint()))
        NotifySelected();
}

void CWidgetAsset::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers press, release, double click, release, so listeners get kMsgAssetSelected on
    // both sides of this message.
    CWidget::mouseDoubleClickEvent(event);
    BroadcastMessage(kMsgAssetOpened, this);
}
