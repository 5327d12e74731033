// The layer of a scene view on Qt's graphics view: an item whose Qt
// properties are the layer's animatable properties, animated together by a
// parallel group, and whose input handlers turn Qt events into scene events.
#pragma once

#include "CCanvasShadow.h"
#include "CSceneAnimationSettings.h"
#include "CSceneEvent.h"
#include "CSceneLayer.h"

#include <QColor>
#include <QGraphicsObject>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class CParallelAnimation;
class CSceneImageQt;
class CSceneTreeCacheQt;
class QGraphicsSceneMouseEvent;

class CSceneLayerQt : public QGraphicsObject, public CSceneLayer
{
    Q_OBJECT
    Q_PROPERTY(QRectF frame READ GetFrameProperty WRITE SetFrameProperty)
    Q_PROPERTY(QPointF anchor READ GetAnchorProperty WRITE SetAnchorProperty)
    Q_PROPERTY(float shadowBlur READ GetShadowBlur WRITE SetShadowBlur)
    Q_PROPERTY(QColor shadowColor READ GetShadowColor WRITE SetShadowColor)
    Q_PROPERTY(QPointF shadowOffset READ GetShadowOffset WRITE SetShadowOffset)

public:
    explicit CSceneLayerQt(CSceneView* view);

    // Stops a running group (it finishes with false; the view is not
    // deleted again) and leaves the press bookkeeping.
    ~CSceneLayerQt() override;

    // CSceneLayer
    void SetVisible(bool visible) override;
    NPoint GetPosition() const override;
    void SetPosition(const NPoint& position) override;
    NRectangle GetFrame() const override;
    void SetFrame(const NRectangle& frame) override;
    float GetOpacity() const override;
    void SetOpacity(float opacity) override;
    CCanvasShadow GetShadow() const override { return mShadow; }
    void SetShadow(const CCanvasShadow& shadow) override;
    NPoint GetAnchor() const override;
    void SetAnchor(const NPoint& anchor) override;
    float GetScale() const override;
    void SetScale(float scale) override;
    double GetRotation() const override;
    void SetRotation(double degrees) override;
    void BeginAnimation(const CSceneAnimationSettings& settings) override;
    void CommitAnimation() override;
    void StopAnimation() override;
    void SetCursor(CSceneCursor cursor) override;
    CSceneImage* GetImage() const override;
    void SetImage(CSceneImage* image) override;
    void SetCacheMode(CSceneCacheMode mode) override;
    CSceneCacheMode GetCacheMode() const { return mCacheMode; }
    // Whether the content image of the last draw is kept.
    bool HasCachedImage() const { return !mCache.isNull(); }
    // A Qt shadow effect, which the layer then needs, takes the place of
    // the image of the sub-views until the shadow goes.
    void SetCachesSubviews(bool caches) override;
    // The image of the view and its sub-views, or null while there is none.
    CSceneTreeCacheQt* GetSubviewCache() const { return mSubviewCache; }
    void Update() override;
    void SetParent(CSceneLayer* parent) override;
    void StackBefore(CSceneLayer* sibling) override;
    void SetFocus() override;
    void SetAttributes(NBitfield attributes) override;

    // QGraphicsItem; the type tells the layers from other items, and from
    // layers already being destroyed.
    enum
    {
        Type = UserType + 1
    };
    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Qt properties
    QRectF GetFrameProperty() const;
    void SetFrameProperty(const QRectF& frame);
    QPointF GetAnchorProperty() const { return mAnchor; }
    void SetAnchorProperty(const QPointF& anchor);
    float GetShadowBlur() const { return mShadow.blur; }
    void SetShadowBlur(float blur);
    QColor GetShadowColor() const;
    void SetShadowColor(const QColor& color);
    QPointF GetShadowOffset() const { return QPointF(mShadow.offsetX, mShadow.offsetY); }
    void SetShadowOffset(const QPointF& offset);

    // Delivers the event to the view; a Qt event is accepted exactly when
    // the result is not kNErrNotHandled.
    NStatus SendEvent(const CSceneEvent& event, QEvent* qtEvent);

    int32_t GetClickState() const { return mClickState; }
    bool IsAnimating() const { return mGroup != nullptr; }

    // The layer whose view accepted the last press, until its release.
    static CSceneLayerQt* GetPressedLayer();

    // The key code and kind of a Qt key.
    static CSceneKeyCode ToSceneKeyCode(int key);
    static CSceneEventKind ToSceneKeyKind(int key, bool pressed);

    // Where the zoom cursor images are looked up, for tests; empty for the

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Changes of place, transform, opacity, visibility, stacking and
    // children invalidate the images of the sub-views above.
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    // Invalidates the subview images of this layer (when asked) and of the
    // layers above it.
    void InvalidateSubviewCaches(bool includeThis);
    void SetProperty(const char* name, const QVariant& value);
    void AnimationFinished(CParallelAnimation* group, bool finished, bool fromSignal);
    // The Qt effect the layer needs: the drop shadow, else the subview
    // image, else none.
    void UpdateShadowEffect();
    void UpdateTransformOrigin();
    void HandlePress(QGraphicsSceneMouseEvent* event, int32_t clicks);
    void HandleRelease(QGraphicsSceneMouseEvent* event);
    // Ends a press whose release never arrived; false when that destroyed
    // the layer.
    bool EndPressOnHover(QGraphicsSceneHoverEvent* event);
    void SendHoverEvent(CSceneEventKind kind, QGraphicsSceneHoverEvent* event);
    void FillMouseEvent(CSceneEvent& event, QGraphicsSceneMouseEvent* qtEvent) const;
    void DeleteViewLater();
    // Draws the view's content through the painter.
    void DrawView(QPainter* painter);
    // Draws the content from the image kept from its last draw, drawing it
    // anew when it has been invalidated; false when the painter's transform,
    // opacity or the memory budget rule the image out.
    bool DrawCached(QPainter* painter);
    void DropCache();
    // Draws the image with its top left at the device point (x, y).
    static void DrawImageAt(QPainter* painter, const QImage& image, double x, double y);

    QSizeF mSize;
    QPointF mAnchor = QPointF(0.5, 0.5);
    CCanvasShadow mShadow;
    CSceneImageQt* mImage = nullptr;
    CParallelAnimation* mGroup = nullptr;
    bool mCollecting = false;
    CSceneAnimationSettings mSettings;
    int32_t mClickState = 0;
    NBitfield mAttributes = 0;
    // The content image of a view with a cache mode, drawn at the sub-pixel
    // offset mCacheOffset, valid until the view is invalidated or resized.
    CSceneCacheMode mCacheMode = kCSCacheNone;
    QImage mCache;
    QPointF mCacheOffset;
    uint64_t mCacheGeneration = 0;
    bool mCachesSubviews = false;
    CSceneTreeCacheQt* mSubviewCache = nullptr;
};
