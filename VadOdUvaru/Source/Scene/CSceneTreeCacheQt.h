// The image that repaints a layer and all the layers below it at once: a
// graphics effect on the layer, so Qt hands it the drawing of the whole
// branch. It draws the branch into an image a margin larger than the
// device, and repaints from that image while nothing in the branch has
// changed and the device transform has only moved by whole pixels within
// the margin. Anything Qt would draw differently from an image (a
// transform that scales, a fade of the branch, a running animation or a
// Qt effect inside it) is drawn directly.
#pragma once

#include <QGraphicsEffect>
#include <QImage>
#include <QPointF>
#include <QRect>

#include <cstdint>

class QGraphicsItem;

class CSceneTreeCacheQt : public QGraphicsEffect
{
    Q_OBJECT

public:
    explicit CSceneTreeCacheQt(QGraphicsItem* item);
    ~CSceneTreeCacheQt() override;

    // Something in the branch changed: the next draw draws it anew.
    void Invalidate();

    bool HasImage() const { return !mImage.isNull(); }
    // The number of times the branch was drawn into the image.
    uint64_t GetDrawCount() const { return mDrawCount; }

    // Pixels the image reaches past each side of the device (at most).
    static constexpr int kMargin = 512;
    // The largest image the branch is drawn into.
    static constexpr qint64 kMaxPixels = qint64(4096) * 4096;

protected:
    void draw(QPainter* painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    // False when the branch must be drawn directly.
    bool DrawFromImage(QPainter* painter);
    // Whether the painter draws an image as it draws the branch.
    bool CanUseImage(const QPainter* painter) const;
    void DropImage();

    QGraphicsItem* mItem;
    QImage mImage;
    // The image's top left in device pixels when the device transform's
    // translation was mTranslation.
    QPoint mOrigin;
    QPointF mTranslation;
    bool mValid = false;
    uint64_t mGeneration = 0;
    uint64_t mDrawCount = 0;
};
