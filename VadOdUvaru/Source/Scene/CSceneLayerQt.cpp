/*
 * Joins a scene view to a Qt graphics item. Geometry, opacity and shadow setters change the item
 * at once or, between BeginAnimation and CommitAnimation, collect property animations that start
 * together. Painting shows a set image or lets the view draw, through a kept content image where
 * that gives the same pixels. New content drops that image, and moves, fades and new content all
 * mark the branch images of the layers above stale. Qt input becomes scene events whose status
 * decides acceptance; a handler may delete the layer, so the press, hover, menu and key-press
 * paths watch themselves through a QPointer.
 */
#include "CSceneLayerQt.h"

#include "RendererGeometry.h"

#include "CCanvasQt.h"
#include "CParallelAnimation.h"
#include "CPropertyAnimation.h"
#include "CSceneImageQt.h"
#include "CSceneQt.h"
#include "CSceneTreeCacheQt.h"
#include "CSceneView.h"
#include "NFile.h"

#include <QCursor>
#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include <cmath>

namespace
{
constexpr double kTolerance = 1e-9;

bool Near(double a, double b) { return std::fabs(a - b) < kTolerance; }

bool SameColor(const NColor& a, const NColor& b)
{
    return Near(a.GetRed(), b.GetRed()) && Near(a.GetGreen(), b.GetGreen()) &&
           Near(a.GetBlue(), b.GetBlue()) && Near(a.GetAlpha(), b.GetAlpha());
}

// Process-wide press state, main thread only.
CSceneLayerQt* gPressedLayer = nullptr;

// The release that an accepted press would get, made on first use.
QGraphicsSceneMouseEvent& GetSavedRelease()
{
    static QGraphicsSceneMouseEvent* saved = new QGraphicsSceneMouseEvent(QEvent::GraphicsSceneMouseRelease);
    return *saved;
}

// The zoom cursors, loaded together on first use and kept until exit.
const QCursor& GetImageCursor(CSceneCursor kind)
{
    static QCursor* cursors = nullptr;
    if (cursors == nullptr)
    {
        cursors = new QCursor[3];
        const char* names[] = {"CursorZoomIn.png", "CursorZoomOut.png", "CursorZoomStop.png"};
        for (int i = 0; i < 3; i++)
        {
            NFile file = GetResourceFile(NString(names[i]), NString(), NString("VadOdUvaru"));
            QPixmap pixmap;
            if (file.IsFile())
                pixmap.load(QString::fromUtf8(file.GetPath().GetUTF8()));
            cursors[i] = pixmap.isNull() ? QCursor(Qt::ForbiddenCursor) : QCursor(pixmap, 6, 6);
        }
    }
    // The index relies on the three zoom kinds being consecutive and in the order of the names
    // above; SetCursor, the one caller, passes no other kind.
    return cursors[kind - kCSCursorZoomIn];
}

QEasingCurve::Type ToEasing(CSceneAnimationCurve curve)
{
    switch (curve)
    {
    case kCSCurveEaseIn:
        return QEasingCurve::InCubic;
    case kCSCurveEaseOut:
        return QEasingCurve::OutCubic;
    case kCSCurveEaseInOut:
        return QEasingCurve::InOutCubic;
    case kCSCurveElasticIn:
        return QEasingCurve::InElastic;
    case kCSCurveElasticOut:
        return QEasingCurve::OutElastic;
    case kCSCurveElasticInOut:
        return QEasingCurve::InOutElastic;
    default:
        return QEasingCurve::Linear;
    }
}

NPoint ToNPoint(const QPointF& point) { return NPoint(float(point.x()), float(point.y())); }

// Content images of all layers together stay within this many bytes, and
// one image within kMaxCachePixels; views beyond draw directly.
constexpr qint64 kCacheBudget = qint64(384) << 20;
// At four bytes a pixel, 1 << 20 pixels make 4 MiB, the size of a 1024 x 1024 view, so 96 images
// of the largest size fill the budget of 384 MiB.
constexpr qint64 kMaxCachePixels = qint64(1) << 20;
qint64 gCacheBytes = 0;
} // namespace

CSceneLayerQt::CSceneLayerQt(CSceneView* view) : CSceneLayer(view), mShadow(kCSShadowNone)
{
    // Moves and transforms reach itemChange, for the subview images above.
    setFlag(QGraphicsItem::ItemSendsGeometryChanges);
}

CSceneLayerQt::~CSceneLayerQt()
{
    // Qt tells the parent of no child removed while the child is deleted.
    InvalidateSubviewCaches(false);
    // A running group's completion calls back into this layer, so it is stopped while the members
    // are still intact. StopAnimation also clears removeWhenDone, so that completion cannot ask
    // for the view's deletion from within this destructor.
    StopAnimation();
    if (gPressedLayer == this)
        gPressedLayer = nullptr;
    if (mImage != nullptr)
        mImage->Release();
    mImage = nullptr;
    DropCache();
    ForgetView();
}

// Properties ----------------------------------------------------------------------

void CSceneLayerQt::SetVisible(bool visible) { setVisible(visible); }

NPoint CSceneLayerQt::GetPosition() const { return ToNPoint(pos()); }

void CSceneLayerQt::SetPosition(const NPoint& position)
{
    QPointF current = pos();
    if (Near(current.x(), position.x) && Near(current.y(), position.y))
        return;
    SetProperty("pos", QPointF(position.x, position.y));
}

NRectangle CSceneLayerQt::GetFrame() const
{
    QRectF frame = GetFrameProperty();
    return NRectangle(float(frame.x()), float(frame.y()), float(frame.width()), float(frame.height()));
}

void CSceneLayerQt::SetFrame(const NRectangle& frame)
{
    QRectF current = GetFrameProperty();
    if (Near(current.x(), frame.origin.x) && Near(current.y(), frame.origin.y) &&
        Near(current.width(), frame.size.width) && Near(current.height(), frame.size.height))
        return;
    const QRectF value(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    // Outside an animation the frame is set at once, not through the
    // property system.
    if (mCollecting && mGroup != nullptr)
        SetProperty("frame", value);
    else
        SetFrameProperty(value);
}

float CSceneLayerQt::GetOpacity() const { return float(opacity()); }

void CSceneLayerQt::SetOpacity(float value)
{
    if (Near(opacity(), value))
        return;
    if (mCollecting && mGroup != nullptr)
        SetProperty("opacity", double(value));
    else
        setOpacity(double(value));
}

void CSceneLayerQt::SetShadow(const CCanvasShadow& shadow)
{
    if (!Near(mShadow.blur, shadow.blur))
        SetProperty("shadowBlur", shadow.blur);
    if (!SameColor(mShadow.color, shadow.color))
        SetProperty("shadowColor", CCanvasQt::ToQColor(shadow.color));
    if (!Near(mShadow.offsetX, shadow.offsetX) || !Near(mShadow.offsetY, shadow.offsetY))
        SetProperty("shadowOffset", QPointF(shadow.offsetX, shadow.offsetY));
}

NPoint CSceneLayerQt::GetAnchor() const { return ToNPoint(mAnchor); }

void CSceneLayerQt::SetAnchor(const NPoint& anchor)
{
    if (Near(mAnchor.x(), anchor.x) && Near(mAnchor.y(), anchor.y))
        return;
    SetProperty("anchor", QPointF(anchor.x, anchor.y));
}

float CSceneLayerQt::GetScale() const { return float(scale()); }

void CSceneLayerQt::SetScale(float value)
{
    if (Near(scale(), value))
        return;
    SetProperty("scale", double(value));
}

double CSceneLayerQt::GetRotation() const { return rotation(); }

void CSceneLayerQt::SetRotation(double degrees)
{
    if (Near(rotation(), degrees))
        return;
    SetProperty("rotation", degrees);
}

QRectF CSceneLayerQt::GetFrameProperty() const { return QRectF(pos(), mSize); }

void CSceneLayerQt::SetFrameProperty(const QRectF& frame)
{
    QPointF position = pos();
    // The tolerance is far below that of the setters, so the small steps of a slow animation still
    // get through. A pure move changes nothing further down and leaves the content image alone.
    if (std::fabs(frame.x() - position.x()) > 1e-12 || std::fabs(frame.y() - position.y()) > 1e-12)
        setPos(frame.topLeft());

    auto differs = [](double a, double b)
    {
        // The difference is taken relative to the larger size: 100 against 100 + 1e-11 gives 1e-13
        // and counts as equal, 0 against 5 gives 1 and counts as a change. Two zeros are equal
        // without a division by zero.
        double scale = std::max(std::fabs(a), std::fabs(b));
        return scale > 0.0 && std::fabs(a - b) / scale > 1e-12;
    };
    if (differs(frame.width(), mSize.width()) || differs(frame.height(), mSize.height()))
    {
        // Qt must hear of the change while boundingRect still returns the old size, or its index
        // keeps a stale area. The anchor is a fraction of the size, so the origin is worked out
        // last, from the new size.
        prepareGeometryChange();
        mSize = frame.size();
        DropCache();
        InvalidateSubviewCaches(true);
        update();
        UpdateTransformOrigin();
    }
}

void CSceneLayerQt::SetAnchorProperty(const QPointF& anchor)
{
    mAnchor = anchor;
    UpdateTransformOrigin();
}

void CSceneLayerQt::SetShadowBlur(float blur)
{
    mShadow.blur = blur;
    UpdateShadowEffect();
}

QColor CSceneLayerQt::GetShadowColor() const { return CCanvasQt::ToQColor(mShadow.color); }

void CSceneLayerQt::SetShadowColor(const QColor& color)
{
    mShadow.color = CCanvasQt::ToNColor(color);
    UpdateShadowEffect();
}

void CSceneLayerQt::SetShadowOffset(const QPointF& offset)
{
    mShadow.offsetX = float(offset.x());
    mShadow.offsetY = float(offset.y());
    UpdateShadowEffect();
}

void CSceneLayerQt::UpdateTransformOrigin()
{
    // An anchor of (0.5, 0.5) on a 200 x 100 layer puts the origin of scale and rotation at (100,
    // 50), so it must be redone whenever anchor or size changes.
    setTransformOriginPoint(mAnchor.x() * mSize.width(), mAnchor.y() * mSize.height());
}

// A Qt item holds one graphics effect, so the drop shadow and the subview image exclude each
// other. A view that draws its own shadow, or a transparent shadow colour, leaves the place to the
// subview image if one is wanted; a visible shadow takes it over until it is gone. mSubviewCache
// may be non-null only while that effect is installed, since Qt owns and deletes it.
void CSceneLayerQt::UpdateShadowEffect()
{
    // Qt deletes the effect it replaces.
    auto installSubviewCache = [this]
    {
        if (mCachesSubviews && mSubviewCache == nullptr)
        {
            mSubviewCache = new CSceneTreeCacheQt(this);
            setGraphicsEffect(mSubviewCache);
        }
        else if (!mCachesSubviews && graphicsEffect() != nullptr)
        {
            mSubviewCache = nullptr;
            setGraphicsEffect(nullptr);
        }
    };
    InvalidateSubviewCaches(false);
    if ((mAttributes & kCSViewDrawsShadow) != 0)
    {
        installSubviewCache();
        if (GetView() != nullptr)
            GetView()->Invalidate();
        return;
    }
    if (mShadow.color.IsTransparent())
    {
        installSubviewCache();
        return;
    }
    auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect());
    if (effect == nullptr)
    {
        mSubviewCache = nullptr;
        effect = new QGraphicsDropShadowEffect;
        setGraphicsEffect(effect);
    }
    effect->setBlurRadius(mShadow.blur);
    effect->setColor(CCanvasQt::ToQColor(mShadow.color));
    effect->setOffset(mShadow.offsetX, mShadow.offsetY);
}

// Animation ---------------------------------------------------------------------------

void CSceneLayerQt::SetProperty(const char* name, const QVariant& value)
{
    // The name must match one of the class's Qt properties, as setProperty turns an unknown name
    // into a mere dynamic property. The group owns the animations added to it; they share one
    // duration and curve, so the changes run side by side and end together.
    if (mCollecting && mGroup != nullptr)
    {
        CPropertyAnimation* animation = new CPropertyAnimation(this, NString(name));
        animation->setEasingCurve(ToEasing(mSettings.GetValidCurve()));
        animation->SetDuration(mSettings.duration);
        animation->setEndValue(value);
        mGroup->addAnimation(animation);
        return;
    }
    setProperty(name, value);
}

void CSceneLayerQt::BeginAnimation(const CSceneAnimationSettings& settings)
{
    if (mGroup != nullptr)
        StopAnimation();
    CParallelAnimation* group = new CParallelAnimation(nullptr);
    mGroup = group;
    mCollecting = true;
    mSettings = settings;
    // The lambda carries the group's address so that a late completion from an older group can be
    // told from the current one. Nothing runs yet: setters fill the group until CommitAnimation.
    group->SetCompletion([this, group](bool finished) { AnimationFinished(group, finished, true); });
}

// An empty group finishes at once with true, so the completion runs inside this call, and with
// removeWhenDone the view and this layer are deleted before it returns. Callers must not touch the
// layer afterwards in that case.
void CSceneLayerQt::CommitAnimation()
{
    mCollecting = false;
    CParallelAnimation* group = mGroup;
    if (group == nullptr)
        return;
    if (group->animationCount() == 0)
    {
        delete group;
        AnimationFinished(group, true, false);
        return;
    }
    // A branch image above is kept only while nothing in it animates.
    InvalidateSubviewCaches(false);
    group->Start(kCAnimationDeleteWhenStopped);
}

void CSceneLayerQt::StopAnimation()
{
    // Clearing the flag first keeps the stopped animation from removing the view, even though its
    // completion still runs.
    mSettings.removeWhenDone = false;
    mCollecting = false;
    CParallelAnimation* group = mGroup;
    if (group == nullptr)
        return;
    if (group->state() == QAbstractAnimation::Stopped)
    {
        // Still collecting: never started, so Qt will not delete it.
        group->SetCompletion(CAnimationCompletion());
        delete group;
        AnimationFinished(group, false, false);
        return;
    }
    group->Stop(); // Qt deletes the group later; the completion runs with false
}

void CSceneLayerQt::AnimationFinished(CParallelAnimation* group, bool finished, bool fromSignal)
{
    if (group != mGroup)
        return; // a group this layer has already let go
    // mGroup is cleared and the settings copied first, because the completion may start another
    // animation on this layer or delete it. The removal flag is then read twice: the copy says
    // what this animation asked for, the member whether something since, such as StopAnimation or
    // a new animation without removal, withdrew it.
    mGroup = nullptr;
    CSceneAnimationSettings settings = mSettings;
    QPointer<CSceneLayerQt> self(this);
    if (settings.completion)
        settings.completion(finished);
    if (self.isNull() || !settings.removeWhenDone || !mSettings.removeWhenDone || GetView() == nullptr)
        return;
    mSettings.removeWhenDone = false;
    if (fromSignal)
        DeleteViewLater();
    else
        delete GetView(); // the last action: this layer goes with the view
}

void CSceneLayerQt::DeleteViewLater()
{
    // Never inside the group's own finished signal: on the next turn of the
    // event loop, and not at all when the layer has gone meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this]
        {
            if (GetView() != nullptr)
                delete GetView();
        },
        Qt::QueuedConnection);
}

// Other layer operations ---------------------------------------------------------------------

void CSceneLayerQt::SetCursor(CSceneCursor cursor)
{
    switch (cursor)
    {
    case kCSCursorNone:
        unsetCursor();
        break;
    case kCSCursorArrow:
        setCursor(Qt::ArrowCursor);
        break;
    case kCSCursorCrosshair:
        setCursor(Qt::CrossCursor);
        break;
    case kCSCursorOpenHand:
        setCursor(Qt::OpenHandCursor);
        break;
    case kCSCursorClosedHand:
        setCursor(Qt::ClosedHandCursor);
        break;
    case kCSCursorZoomIn:
    case kCSCursorZoomOut:
    case kCSCursorZoomStop:
        setCursor(GetImageCursor(cursor));
        break;
    default:
        setCursor(Qt::ForbiddenCursor);
        break;
    }
}

CSceneImage* CSceneLayerQt::GetImage() const { return mImage; }

void CSceneLayerQt::SetImage(CSceneImage* image)
{
    // An image of another back end casts to null and so clears the layer's image. The new image is
    // retained before the old one is released, so the layer holds a reference throughout.
    CSceneImageQt* next = dynamic_cast<CSceneImageQt*>(image);
    if (next == mImage)
        return;
    if (next != nullptr)
        next->Retain();
    CSceneImageQt* previous = mImage;
    mImage = next;
    if (previous != nullptr)
        previous->Release();
    if (GetView() != nullptr)
        GetView()->Invalidate();
}

void CSceneLayerQt::SetCacheMode(CSceneCacheMode mode)
{
    // The layer keeps its own content image: Qt's item cache shares one
    // small pixmap cache among all items, which many views overflow.
    if (mode != kCSCacheNone && mode != kCSCacheItem && mode != kCSCacheDevice)
        return;
    // Item and device modes act alike, since paint only asks whether the mode is none. The image
    // itself is made at the next paint.
    mCacheMode = mode;
    if (mode == kCSCacheNone)
        DropCache();
}

void CSceneLayerQt::SetCachesSubviews(bool caches)
{
    if (caches == mCachesSubviews)
        return;
    mCachesSubviews = caches;
    UpdateShadowEffect();
}

void CSceneLayerQt::Update()
{
    DropCache();
    InvalidateSubviewCaches(true);
    update();
}

// Walks up the item tree and marks each branch image on the way stale. includeThis tells two kinds
// of change apart: new content or children also affect the layer's own branch image, a move or
// fade only those of its ancestors. The type check must come before the static_cast, as other
// items may stand in the chain.
void CSceneLayerQt::InvalidateSubviewCaches(bool includeThis)
{
    for (QGraphicsItem* item = includeThis ? this : parentItem(); item != nullptr; item = item->parentItem())
        if (item->type() == Type && static_cast<CSceneLayerQt*>(item)->mSubviewCache != nullptr)
            static_cast<CSceneLayerQt*>(item)->mSubviewCache->Invalidate();
}

QVariant CSceneLayerQt::itemChange(GraphicsItemChange change, const QVariant& value)
{
    switch (change)
    {
    case ItemPositionHasChanged:
    case ItemTransformHasChanged:
    case ItemRotationHasChanged:
    case ItemScaleHasChanged:
    case ItemTransformOriginPointHasChanged:
    case ItemOpacityHasChanged:
    case ItemVisibleHasChanged:
    case ItemZValueHasChanged:
        // The layer's own image is drawn at the painter's transform and
        // opacity: only those above it change.
        InvalidateSubviewCaches(false);
        break;
    case ItemChildAddedChange:
    case ItemChildRemovedChange:
    case ItemFlagsHaveChanged:
        InvalidateSubviewCaches(true);
        break;
    default:
        break;
    }
    return QGraphicsObject::itemChange(change, value);
}

// The generation rises even when there is no image, which is how DrawCached learns that the view
// invalidated itself while being drawn. A null image counts 0 bytes.
void CSceneLayerQt::DropCache()
{
    gCacheBytes -= mCache.sizeInBytes();
    mCache = QImage();
    mCacheGeneration++;
}

void CSceneLayerQt::SetParent(CSceneLayer* parent) { setParentItem(static_cast<CSceneLayerQt*>(parent)); }

void CSceneLayerQt::StackBefore(CSceneLayer* sibling)
{
    if (sibling == nullptr)
        return;
    // Qt reports a new stacking order among siblings through no itemChange, so the images above
    // are marked stale here.
    stackBefore(static_cast<CSceneLayerQt*>(sibling));
    InvalidateSubviewCaches(false);
}

void CSceneLayerQt::SetFocus() { setFocus(Qt::OtherFocusReason); }

void CSceneLayerQt::SetAttributes(NBitfield attributes)
{
    // The exclusive or keeps just the bits that differ. mAttributes has to be stored before
    // UpdateShadowEffect, which reads the shadow bit from it.
    bool shadowRule = ((mAttributes ^ attributes) & kCSViewDrawsShadow) != 0;
    mAttributes = attributes;
    // Qt does not call paint for an item without contents, so a layer lacking this attribute shows
    // no image set on it either.
    setFlag(QGraphicsItem::ItemHasNoContents, (attributes & kCSViewHasContent) == 0);
    setFlag(QGraphicsItem::ItemIsFocusable, (attributes & kCSViewKeyboard) != 0);
    setAcceptHoverEvents((attributes & kCSViewMouse) != 0);
    if (shadowRule)
        UpdateShadowEffect();
}

// Painting --------------------------------------------------------------------------------------

QRectF CSceneLayerQt::boundingRect() const { return QRectF(QPointF(0, 0), mSize); }

void CSceneLayerQt::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (mImage != nullptr)
    {
        painter->drawPixmap(boundingRect().toRect(), mImage->GetPixmap());
        return;
    }
    if (GetView() == nullptr)
        return;
    if (mCacheMode != kCSCacheNone && DrawCached(painter))
        return;
    DrawView(painter);
}

void CSceneLayerQt::DrawView(QPainter* painter)
{
    CSceneEvent event(kCSEventView, kCSEventViewDraw);
    CCanvasQt canvas(painter, true);
    event.SetCanvas(&canvas);
    GetView()->HandleEvent(event);
}

// Returns true when the view is dealt with, also when nothing of it can show, and false when paint
// has to draw it directly.
bool CSceneLayerQt::DrawCached(QPainter* painter)
{
    // Only a device transform that moves without scaling, at full opacity
    // and with normal blending, gives the same pixels from the image as a
    // direct draw.
    const QTransform transform = painter->deviceTransform();
    if (transform.type() > QTransform::TxTranslate || painter->opacity() < 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver || painter->device() == nullptr ||
        painter->device()->devicePixelRatio() != 1.0)
        return false;
    // The translation is split into whole pixels and a fraction from 0 up to 1: dx = 10.25 gives
    // 10 and 0.25, dx = -3.25 gives -4 and 0.75. The image is drawn with that fraction inside it,
    // so it fits any whole-pixel move, while a new fraction needs a new image.
    const double dx = transform.dx(), dy = transform.dy();
    const double originX = std::floor(dx), originY = std::floor(dy);
    const QPointF offset(dx - originX, dy - originY);
    if (!mCache.isNull() && (!Near(offset.x(), mCacheOffset.x()) || !Near(offset.y(), mCacheOffset.y())))
        DropCache();
    if (mCache.isNull())
    {
        // The fraction can need one more column or row: a width of 100 at offset 0.25 takes 101
        // pixels.
        const qint64 width = qint64(std::ceil(offset.x() + mSize.width()));
        const qint64 height = qint64(std::ceil(offset.y() + mSize.height()));
        if (width <= 0 || height <= 0)
            return true; // nothing of the view can show
        const qint64 bytes = width * height * 4;
        if (width * height > kMaxCachePixels || gCacheBytes + bytes > kCacheBudget)
            return false;
        QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return false;
        image.fill(Qt::transparent);
        const uint64_t generation = mCacheGeneration;
        {
            // The inner block ends the painter before the image is copied or drawn; a copy made
            // while it is painted on would be a deep one.
            QPainter imagePainter(&image);
            imagePainter.setRenderHints(painter->renderHints());
            imagePainter.translate(offset);
            DrawView(&imagePainter);
        }
        // Without a view, true keeps paint from going on to DrawView, which uses the view
        // unchecked.
        if (GetView() == nullptr)
            return true;
        // A view that invalidated itself while drawing draws again next time.
        if (generation != mCacheGeneration)
        {
            DrawImageAt(painter, image, offset);
            return true;
        }
        mCache = image;
        mCacheOffset = offset;
        gCacheBytes += mCache.sizeInBytes();
    }
    DrawImageAt(painter, mCache, offset);
    return true;
}

void CSceneLayerQt::DrawImageAt(QPainter* painter, const QImage& image, const QPointF& offset)
{
    // The device transform also holds the offset of a widget painted into
    // its window's backing store, which the painter adds to any transform of
    // its own; so the image is drawn in the painter's coordinates, at the
    // point the translation maps onto the whole device pixel below the
    // view's origin.
    painter->drawImage(-offset, image);
}

// Input -------------------------------------------------------------------------------------------

CSceneLayerQt* CSceneLayerQt::GetPressedLayer() { return gPressedLayer; }

CSceneKeyCode CSceneLayerQt::ToSceneKeyCode(int key)
{
    switch (key)
    {
    case Qt::Key_Escape:
        return kCSKeyEscape;
    case Qt::Key_Backspace:
        return kCSKeyBackspace;
    case Qt::Key_Delete:
        return kCSKeyDelete;
    case Qt::Key_Return:
        return kCSKeyReturn;
    case Qt::Key_Enter:
        return kCSKeyEnter;
    default:
        return kCSKeyOther;
    }
}

CSceneEventKind CSceneLayerQt::ToSceneKeyKind(int key, bool pressed)
{
    switch (key)
    {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
        return kCSEventKeyModifiers;
    default:
        return pressed ? kCSEventKeyDown : kCSEventKeyUp;
    }
}

// Only the not-handled status leaves the Qt event ignored, free for Qt to offer elsewhere; a
// failure status still counts as accepted. A handler may delete the layer, so no member is used
// after HandleEvent.
NStatus CSceneLayerQt::SendEvent(const CSceneEvent& event, QEvent* qtEvent)
{
    NStatus result = GetView() != nullptr ? GetView()->HandleEvent(event) : kNErrNotHandled;
    if (qtEvent != nullptr)
        qtEvent->setAccepted(result != kNErrNotHandled);
    return result;
}

void CSceneLayerQt::FillMouseEvent(CSceneEvent& event, QGraphicsSceneMouseEvent* qtEvent) const
{
    event.SetKeyModifiers(CSceneQt::ToSceneModifiers(qtEvent->modifiers()));
    event.SetMouseLocation(ToNPoint(qtEvent->pos()));
    event.SetMouseButtons(CSceneQt::ToSceneButtons(qtEvent->buttons()));
    event.SetMouseDelta(ToNPoint(qtEvent->pos() - qtEvent->lastPos()));
    event.SetMouseClicks(mClickState);
}

void CSceneLayerQt::HandlePress(QGraphicsSceneMouseEvent* qtEvent, int32_t clicks)
{
    // The count is set before sending, because FillMouseEvent copies it into the event, and goes
    // back to 0 unless the view answers kNoErr. A nonzero count thus marks a press in progress,
    // which keyPressEvent tests.
    mClickState = clicks;
    CSceneEvent event(kCSEventMouse, kCSEventMouseDown);
    FillMouseEvent(event, qtEvent);
    QPointer<CSceneLayerQt> self(this);
    NStatus result = SendEvent(event, qtEvent);
    if (self.isNull())
        return;
    if (result == kNoErr)
    {
        gPressedLayer = this;
        // The values are copied because Qt's event lives only during the call. Equal positions
        // give the later release a delta of zero at the point of the press.
        QGraphicsSceneMouseEvent& saved = GetSavedRelease();
        saved.setModifiers(qtEvent->modifiers());
        saved.setButtons(qtEvent->buttons());
        saved.setPos(qtEvent->pos());
        saved.setLastPos(qtEvent->pos());
    }
    else
        mClickState = 0;
}

void CSceneLayerQt::HandleRelease(QGraphicsSceneMouseEvent* qtEvent)
{
    // The count is cleared after sending, so the release still reports it. gPressedLayer is a
    // global and can be reset even when the handler deleted this layer.
    CSceneEvent event(kCSEventMouse, kCSEventMouseUp);
    FillMouseEvent(event, qtEvent);
    QPointer<CSceneLayerQt> self(this);
    SendEvent(event, qtEvent);
    if (!self.isNull())
        mClickState = 0;
    gPressedLayer = nullptr;
}

// Where the press is still on record, builds a release at the hover position with no buttons held.
// Returns whether the layer still exists, and hence whether the caller may go on to send its hover
// event.
bool CSceneLayerQt::EndPressOnHover(QGraphicsSceneHoverEvent* qtEvent)
{
    if (gPressedLayer != this)
        return true;
    // The release never arrived: end the press first.
    QPointer<CSceneLayerQt> self(this);
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setPos(qtEvent->pos());
    release.setLastPos(qtEvent->lastPos());
    release.setModifiers(qtEvent->modifiers());
    release.setButtons(Qt::NoButton);
    HandleRelease(&release);
    return !self.isNull();
}

void CSceneLayerQt::SendHoverEvent(CSceneEventKind kind, QGraphicsSceneHoverEvent* qtEvent)
{
    CSceneEvent event(kCSEventMouse, kind);
    event.SetKeyModifiers(CSceneQt::ToSceneModifiers(qtEvent->modifiers()));
    event.SetMouseLocation(ToNPoint(qtEvent->pos()));
    event.SetMouseDelta(ToNPoint(qtEvent->pos() - qtEvent->lastPos()));
    SendEvent(event, qtEvent);
}

void CSceneLayerQt::hoverEnterEvent(QGraphicsSceneHoverEvent* qtEvent)
{
    if ((mAttributes & kCSViewMouse) == 0)
    {
        qtEvent->ignore();
        return;
    }
    SendHoverEvent(kCSEventMouseEntered, qtEvent);
}

void CSceneLayerQt::hoverMoveEvent(QGraphicsSceneHoverEvent* qtEvent)
{
    if ((mAttributes & kCSViewMouse) == 0)
    {
        qtEvent->ignore();
        return;
    }
    if (EndPressOnHover(qtEvent))
        SendHoverEvent(kCSEventMouseMoved, qtEvent);
}

void CSceneLayerQt::hoverLeaveEvent(QGraphicsSceneHoverEvent* qtEvent)
{
    if ((mAttributes & kCSViewMouse) == 0)
    {
        qtEvent->ignore();
        return;
    }
    if (EndPressOnHover(qtEvent))
        SendHoverEvent(kCSEventMouseExited, qtEvent);
}

void CSceneLayerQt::mousePressEvent(QGraphicsSceneMouseEvent* qtEvent)
{
    // An ignored press does not make this item the mouse grabber, so Qt offers it to the item
    // beneath, and the moves and release follow it there.
    if ((mAttributes & kCSViewMouse) == 0)
    {
        qtEvent->ignore();
        return;
    }
    HandlePress(qtEvent, 1);
}

void CSceneLayerQt::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* qtEvent)
{
    if ((mAttributes & kCSViewMouse) == 0)
    {
        qtEvent->ignore();
        return;
    }
    // Qt sends a double click in place of the second press, so it is handled as a press with a
    // count of 2, followed by an ordinary release.
    HandlePress(qtEvent, 2);
}

void CSceneLayerQt::mouseMoveEvent(QGraphicsSceneMouseEvent* qtEvent)
{
    if ((mAttributes & kCSViewMouse) == 0)
    {
        qtEvent->ignore();
        return;
    }
    CSceneEvent event(kCSEventMouse, kCSEventMouseDragged);
    FillMouseEvent(event, qtEvent);
    SendEvent(event, qtEvent);
}

void CSceneLayerQt::mouseReleaseEvent(QGraphicsSceneMouseEvent* qtEvent)
{
    if ((mAttributes & kCSViewMouse) == 0)
    {
        qtEvent->ignore();
        return;
    }
    HandleRelease(qtEvent);
}

void CSceneLayerQt::wheelEvent(QGraphicsSceneWheelEvent* qtEvent)
{
    if ((mAttributes & kCSViewMouse) == 0)
    {
        qtEvent->ignore();
        return;
    }
    CSceneEvent event(kCSEventMouse, kCSEventMouseWheel);
    event.SetKeyModifiers(CSceneQt::ToSceneModifiers(qtEvent->modifiers()));
    event.SetMouseLocation(ToNPoint(qtEvent->pos()));
    event.SetMouseButtons(CSceneQt::ToSceneButtons(qtEvent->buttons()));
    // Qt counts eighths of a degree, 120 for a common wheel notch, and the value is passed on
    // unscaled: a vertical notch gives (0, 120), a horizontal one (120, 0).
    float delta = float(qtEvent->delta());
    event.SetWheelDelta(qtEvent->orientation() == Qt::Vertical ? NPoint(0.0f, delta) : NPoint(delta, 0.0f));
    SendEvent(event, qtEvent);
}

void CSceneLayerQt::contextMenuEvent(QGraphicsSceneContextMenuEvent* qtEvent)
{
    if ((mAttributes & kCSViewContextMenu) == 0)
    {
        qtEvent->ignore();
        return;
    }
    QPointer<CSceneLayerQt> self(this);
    if (gPressedLayer != nullptr)
    {
        // A menu can swallow the release of the press that opened it, so the pressed layer,
        // perhaps another one, gets the saved release first. The global is cleared before sending
        // so that nothing run by the handler finds the old press. That handler may delete this
        // layer, hence the check.
        CSceneLayerQt* pressed = gPressedLayer;
        gPressedLayer = nullptr;
        pressed->HandleRelease(&GetSavedRelease());
        if (self.isNull())
            return;
    }
    CSceneEvent event(kCSEventView, kCSEventViewContextMenu);
    event.SetKeyModifiers(CSceneQt::ToSceneModifiers(qtEvent->modifiers()));
    event.SetMouseLocation(ToNPoint(qtEvent->pos()));
    SendEvent(event, qtEvent);
}

void CSceneLayerQt::keyPressEvent(QKeyEvent* qtEvent)
{
    if ((mAttributes & kCSViewKeyboard) == 0)
    {
        qtEvent->ignore();
        return;
    }
    int key = qtEvent->key();
    CSceneEvent event(kCSEventKeyboard, ToSceneKeyKind(key, true));
    event.SetKeyCode(ToSceneKeyCode(key));
    event.SetKeyModifiers(CSceneQt::ToSceneModifiers(qtEvent->modifiers()));
    QPointer<CSceneLayerQt> self(this);
    NStatus result = SendEvent(event, qtEvent);
    if (self.isNull())
        return;
    // Escape cancels a drag only when a press is in progress and the view did not use the key
    // itself. The null Qt event leaves the key's ignored state as it is.
    if (key == Qt::Key_Escape && mClickState != 0 && result == kNErrNotHandled)
        SendEvent(CSceneEvent(kCSEventMouse, kCSEventMouseDragCancel), nullptr);
}

void CSceneLayerQt::keyReleaseEvent(QKeyEvent* qtEvent)
{
    if ((mAttributes & kCSViewKeyboard) == 0)
    {
        qtEvent->ignore();
        return;
    }
    int key = qtEvent->key();
    CSceneEvent event(kCSEventKeyboard, ToSceneKeyKind(key, false));
    event.SetKeyCode(ToSceneKeyCode(key));
    event.SetKeyModifiers(CSceneQt::ToSceneModifiers(qtEvent->modifiers()));
    SendEvent(event, qtEvent);
}
