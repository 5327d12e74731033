#include "CSceneTreeCacheQt.h"

#include "CSceneLayerQt.h"

#include <QGraphicsItem>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace
{
// The images of all branches together stay within this many bytes.
constexpr qint64 kBudget = qint64(256) << 20;
qint64 gBytes = 0;

// Qt leaves out items whose opacity is below this.
constexpr qreal kOpacityNull = 0.001;

bool Whole(double value) { return std::fabs(value - std::round(value)) < 1e-6; }

// The item flags that make Qt draw a branch otherwise than item after item
// in stacking order, each at its transform and combined opacity.
constexpr QGraphicsItem::GraphicsItemFlags kUnusualFlags =
    QGraphicsItem::ItemStacksBehindParent | QGraphicsItem::ItemIgnoresParentOpacity |
    QGraphicsItem::ItemDoesntPropagateOpacityToChildren | QGraphicsItem::ItemIgnoresTransformations |
    QGraphicsItem::ItemClipsToShape | QGraphicsItem::ItemClipsChildrenToShape;

// Whether the items below the root (and the root itself, but for its own
// effect) draw into an image as they would directly.
bool IsPlainBranch(const QGraphicsItem* item, bool root)
{
    if ((item->flags() & kUnusualFlags) != 0)
        return false;
    if (!root && item->graphicsEffect() != nullptr)
        return false;
    if (const auto* layer = dynamic_cast<const CSceneLayerQt*>(item);
        layer != nullptr && layer->IsAnimating())
        return false;
    for (const QGraphicsItem* child : item->childItems())
        if (!IsPlainBranch(child, false))
            return false;
    return true;
}

// Draws the item and then its visible children in stacking order, each at
// its own transform and combined opacity, as Qt does; items whose bounds
// miss the area are left out, as Qt leaves out those off the device.
void PaintBranch(QPainter* painter, QGraphicsItem* item, const QTransform& world, qreal opacity,
                 const QRectF& area)
{
    const QRectF bounds = item->boundingRect();
    if ((item->flags() & QGraphicsItem::ItemHasNoContents) == 0 && !bounds.isEmpty() &&
        world.mapRect(bounds).intersects(area))
    {
        painter->save();
        painter->setWorldTransform(world);
        painter->setOpacity(opacity);
        QStyleOptionGraphicsItem option;
        option.exposedRect = bounds;
        item->paint(painter, &option, nullptr);
        painter->restore();
    }
    for (QGraphicsItem* child : item->childItems())
    {
        if (!child->isVisible())
            continue;
        const qreal childOpacity = opacity * child->opacity();
        if (childOpacity < kOpacityNull)
            continue;
        PaintBranch(painter, child, child->itemTransform(item) * world, childOpacity, area);
    }
}
} // namespace

CSceneTreeCacheQt::CSceneTreeCacheQt(QGraphicsItem* item) : mItem(item) {}

CSceneTreeCacheQt::~CSceneTreeCacheQt() { DropImage(); }

void CSceneTreeCacheQt::Invalidate()
{
    mValid = false;
    mGeneration++;
}

void CSceneTreeCacheQt::DropImage()
{
    gBytes -= mImage.sizeInBytes();
    mImage = QImage();
    mValid = false;
}

void CSceneTreeCacheQt::sourceChanged(ChangeFlags flags)
{
    if ((flags & SourceInvalidated) != 0)
        Invalidate();
}

void CSceneTreeCacheQt::draw(QPainter* painter)
{
    if (DrawFromImage(painter))
        return;
    DropImage();
    drawSource(painter);
}

bool CSceneTreeCacheQt::CanUseImage(const QPainter* painter) const
{
    // Only a device transform that moves without scaling, at full opacity
    // and with normal blending, gives the same pixels from an image.
    const QPaintDevice* device = painter->device();
    return painter->worldTransform().type() <= QTransform::TxTranslate && painter->opacity() >= 1.0 &&
           painter->compositionMode() == QPainter::CompositionMode_SourceOver && device != nullptr &&
           device->devicePixelRatio() == 1.0;
}

bool CSceneTreeCacheQt::DrawFromImage(QPainter* painter)
{
    if (!CanUseImage(painter))
        return false;
    const QTransform world = painter->worldTransform();
    const QPaintDevice* device = painter->device();
    const QRect deviceRect(0, 0, device->width(), device->height());
    // The branch is cut to the device before it turns into whole pixels: a
    // view far off the device puts the branch's edges past the range of int.
    const QRectF branch = world.mapRect(mItem->boundingRect() | mItem->childrenBoundingRect());
    const QRect needed = (branch & QRectF(deviceRect)).toAlignedRect();
    if (needed.isEmpty())
        return true;

    const QPointF translation(world.dx(), world.dy());
    const QPointF moved = translation - mTranslation;
    QPoint shift(int(std::lround(moved.x())), int(std::lround(moved.y())));
    const bool reusable = mValid && !mImage.isNull() && Whole(moved.x()) && Whole(moved.y()) &&
                          QRect(mOrigin + shift, mImage.size()).contains(needed);
    if (!reusable)
    {
        // A kept image shows a branch that was plain when it was drawn, and
        // every change in the branch since has invalidated it: only a new
        // image needs the walk through the branch.
        if (!IsPlainBranch(mItem, true))
            return false;
        const int marginX = std::min(kMargin, deviceRect.width() / 2);
        const int marginY = std::min(kMargin, deviceRect.height() / 2);
        const QRect area =
            (branch & QRectF(deviceRect.adjusted(-marginX, -marginY, marginX, marginY))).toAlignedRect();
        const qint64 pixels = qint64(area.width()) * area.height();
        const qint64 bytes = pixels * 4;
        if (pixels > kMaxPixels || gBytes - mImage.sizeInBytes() + bytes > kBudget)
            return false;
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return false;
        image.fill(Qt::transparent);
        const uint64_t generation = mGeneration;
        {
            QPainter imagePainter(&image);
            imagePainter.setRenderHints(painter->renderHints());
            PaintBranch(&imagePainter, mItem, world * QTransform::fromTranslate(-area.x(), -area.y()), 1.0,
                        QRectF(QPointF(0, 0), QSizeF(area.size())));
        }
        mDrawCount++;
        DropImage();
        shift = QPoint(0, 0);
        if (generation != mGeneration)
        {
            // Something changed while drawing: show this draw, keep none.
            painter->save();
            painter->setWorldTransform(QTransform());
            painter->drawImage(area.topLeft(), image);
            painter->restore();
            return true;
        }
        mImage = image;
        gBytes += mImage.sizeInBytes();
        mOrigin = area.topLeft();
        mTranslation = translation;
        mValid = true;
    }
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->drawImage(mOrigin + shift, mImage);
    painter->restore();
    return true;
}
