/*
 * Implements the canvas on top of a QPainter. The painter itself keeps the transform, clip,
 * opacity, fill brush, blend mode and render hints, while the pen, the dashes and the shadow live
 * in the canvas's own stack of states, so both are saved and restored together. Path calls collect
 * into mPath, which DrawPath, ClipToPath and the rectangle drawing calls then clear. Pen setters
 * change the current state and pass through ApplyPen to reach the painter. Without a painter,
 * drawing does nothing, but the path and the pen state are still kept.
 */
#include "CCanvasQt.h"

#include "CCanvasSupport.h"
#include "CFontQt.h"
#include "CGradient.h"
#include "CImage.h"
#include "CImageQt.h"
#include "CLinearGradient.h"
#include "CRadialGradient.h"
#include "NMathUtilities.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainterPathStroker>
#include <QPixmap>
#include <QRadialGradient>
#include <QThread>

#include <cmath>
#include <mutex>

namespace
{
QRectF ToQRect(const NRectangle& rect)
{
    return QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

QString ToQString(const NString& text) { return QString::fromUtf8(text.GetUTF8()); }

// True on the thread that may make pixmaps.
bool IsGuiThread()
{
    // Without an application object, or with one that has no GUI, the cast gives null and the
    // answer is false before thread() is called.
    QCoreApplication* application = QCoreApplication::instance();
    return qobject_cast<QGuiApplication*>(application) != nullptr &&
           QThread::currentThread() == application->thread();
}

// The scratch image of every canvas's shadows, used under its lock.
std::mutex gShadowLock;
// It only ever grows and is reused, so that not every shadow has to allocate an image.
QImage* gShadowScratch = nullptr;

// The blur of shadows: the raster canvas's stack blur over the
// premultiplied pixels.
void BlurImage(QImage& image, double radius)
{
    // Rounded to whole pixels and held between 0 and 254: 300 becomes 254, while 0.4 becomes 0 and
    // leaves the image as it is.
    unsigned r = unsigned(std::lround(std::clamp(radius, 0.0, 254.0)));
    if (r == 0 || image.isNull())
        return;
    CCanvasSupport::BlurPremultiplied(image.bits(), image.width(), image.height(), int(image.bytesPerLine()),
                                      r);
}
} // namespace

// Construction ------------------------------------------------------------------

CCanvasQt::CCanvasQt(QPaintDevice* device, bool reset)
{
    // The bottom state must exist before SetPainter, because a reset sets defaults and the pen and
    // shadow setters write into the current state.
    PushDefaultState();
    SetPainter(device != nullptr ? new QPainter(device) : nullptr, true, reset);
}

CCanvasQt::CCanvasQt(QPainter* painter, bool reset)
{
    PushDefaultState();
    // The painter stays the caller's: it is not deleted here and must outlive its use by this
    // canvas.
    SetPainter(painter, false, reset);
}

CCanvasQt::CCanvasQt() { PushDefaultState(); }

CCanvasQt::~CCanvasQt()
{
    if (mOwned)
        delete mPainter;
}

// This bottom entry is never popped (RestoreState stops at one), so Current always has a state to
// refer to.
void CCanvasQt::PushDefaultState() { mStates.push_back(State{QPen(), {}, 0.0f, kCCanvasShadowNone}); }

void CCanvasQt::SetPainter(QPainter* painter, bool owned, bool reset)
{
    // An owned painter is deleted when another one takes its place, but passing the same painter
    // again keeps it alive.
    if (mOwned && mPainter != painter)
        delete mPainter;
    mPainter = painter;
    mOwned = owned;
    // The opacity the painter comes with (a fading scene item's) stays: the
    // canvas's alpha scales it.
    mBaseOpacity = mPainter != nullptr && mPainter->opacity() > 0.0 ? mPainter->opacity() : 1.0;
    if (mPainter != nullptr && reset)
        SetDefaultState();
}

// State ---------------------------------------------------------------------------

void CCanvasQt::SaveState()
{
    // Two stacks move in step: the painter saves what it holds itself, and mStates saves the pen,
    // dashes and shadow.
    if (mPainter != nullptr)
        mPainter->save();
    State copy = Current();
    mStates.push_back(copy);
}

void CCanvasQt::RestoreState()
{
    // A restore without a matching save is ignored for both stacks, which keeps them in step and
    // the bottom state in place.
    if (mStates.size() <= 1)
        return;
    if (mPainter != nullptr)
        mPainter->restore();
    mStates.pop_back();
    // The pen in the state is the one that counts, so the painter is given it again.
    ApplyPen();
}

void CCanvasQt::Scale(float sx, float sy)
{
    if (mPainter != nullptr)
        mPainter->scale(sx, sy);
}

void CCanvasQt::Translate(float dx, float dy)
{
    if (mPainter != nullptr)
        mPainter->translate(dx, dy);
}

void CCanvasQt::Rotate(double degrees)
{
    if (mPainter != nullptr)
        mPainter->rotate(degrees);
}

namespace
{
// Qt 6 has no union clip: the union is the current clip united with the new
// area; with no clip the whole device is already inside.
void ClipWith(QPainter* painter, const QPainterPath& path, CCanvasClipOp op)
{
    if (op == kCCanvasClipReplace)
        painter->setClipPath(path, Qt::ReplaceClip);
    else if (op == kCCanvasClipUnion)
    {
        if (painter->hasClipping())
            painter->setClipPath(painter->clipPath().united(path), Qt::ReplaceClip);
    }
    else
        painter->setClipPath(path, Qt::IntersectClip);
}
} // namespace

void CCanvasQt::ClipToPath(bool evenOdd, CCanvasClipOp op)
{
    if (mPainter != nullptr)
    {
        QPainterPath path = mPath;
        path.setFillRule(evenOdd ? Qt::OddEvenFill : mPath.fillRule());
        ClipWith(mPainter, path, op);
    }
    // Clipping uses the path up, with or without a painter, so the next path starts empty.
    ClearPath();
}

void CCanvasQt::ClipToRect(const NRectangle& rect, CCanvasClipOp op)
{
    if (mPainter == nullptr)
        return;
    // Only the union needs a path, since it has to be joined to the existing clip. The other two
    // operations can use the painter's rectangle clip. Unlike ClipToPath, this leaves the current
    // path alone.
    if (op == kCCanvasClipUnion)
    {
        QPainterPath path;
        path.addRect(ToQRect(rect));
        ClipWith(mPainter, path, op);
    }
    else
        mPainter->setClipRect(ToQRect(rect), op == kCCanvasClipReplace ? Qt::ReplaceClip : Qt::IntersectClip);
}

// Pen ---------------------------------------------------------------------------

void CCanvasQt::ApplyPen()
{
    State& state = Current();

    // Qt measures dashes in pen widths; the canvas measures them in canvas
    // units, so they are divided by the width (a zero width draws as 1).
    const std::vector<float>& dash = state.dash;
    // Dashes come in pairs of line and gap. An empty list, an odd count or any length that is not
    // above zero draws a solid line.
    bool valid = !dash.empty() && dash.size() % 2 == 0;
    for (float length : dash)
        valid = valid && length > 0.0f;
    if (valid)
    {
        // With width 2, dashes of 6 and 3 become 3 and 1.5 pen widths, and a phase of 4 becomes 2.
        // Both draw at the lengths that were asked for.
        double width = state.pen.widthF() > 0.0 ? state.pen.widthF() : 1.0;
        QList<qreal> pattern;
        for (float length : dash)
            pattern.append(double(length) / width);
        state.pen.setDashPattern(pattern);
        state.pen.setDashOffset(double(state.dashPhase) / width);
    }
    else
        state.pen.setStyle(Qt::SolidLine);

    if (mPainter != nullptr)
        mPainter->setPen(state.pen);
}

float CCanvasQt::GetLineWidth() const { return float(Current().pen.widthF()); }

void CCanvasQt::SetLineWidth(float width)
{
    // A negative width counts as 0. ApplyPen is needed here for the dashes too, because their
    // pattern depends on the width.
    Current().pen.setWidthF(std::max(0.0f, width));
    ApplyPen();
}

CCanvasLineCap CCanvasQt::GetLineCap() const
{
    switch (Current().pen.capStyle())
    {
    case Qt::RoundCap:
        return kCCanvasLineCapRound;
    case Qt::SquareCap:
        return kCCanvasLineCapSquare;
    default:
        return kCCanvasLineCapButt;
    }
}

void CCanvasQt::SetLineCap(CCanvasLineCap cap)
{
    Current().pen.setCapStyle(ToQtCap(cap));
    ApplyPen();
}

CCanvasLineJoin CCanvasQt::GetLineJoin() const
{
    switch (Current().pen.joinStyle())
    {
    case Qt::RoundJoin:
        return kCCanvasLineJoinRound;
    case Qt::BevelJoin:
        return kCCanvasLineJoinBevel;
    default:
        return kCCanvasLineJoinMiter;
    }
}

void CCanvasQt::SetLineJoin(CCanvasLineJoin join)
{
    Current().pen.setJoinStyle(ToQtJoin(join));
    ApplyPen();
}

float CCanvasQt::GetMiterLimit() const { return float(Current().pen.miterLimit()); }

void CCanvasQt::SetMiterLimit(float limit)
{
    Current().pen.setMiterLimit(limit);
    ApplyPen();
}

void CCanvasQt::GetLineDash(std::vector<float>& intervals, float* phase) const
{
    // Returns the lengths as they were set, in canvas units and not in pen widths. The phase may
    // be null if the caller doesn't want it.
    intervals = Current().dash;
    if (phase != nullptr)
        *phase = intervals.empty() ? 0.0f : Current().dashPhase;
}

void CCanvasQt::SetLineDash(const std::vector<float>& intervals, float phase)
{
    Current().dash = intervals;
    Current().dashPhase = intervals.empty() ? 0.0f : phase;
    ApplyPen();
}

// Painter state ---------------------------------------------------------------------

bool CCanvasQt::GetAntiAlias() const
{
    return mPainter != nullptr && mPainter->testRenderHint(QPainter::Antialiasing);
}

void CCanvasQt::SetAntiAlias(bool antiAlias)
{
    // Shapes and text are switched together; GetAntiAlias reads the shape hint alone.
    if (mPainter != nullptr)
        mPainter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing, antiAlias);
}

float CCanvasQt::GetAlpha() const
{
    // The painter's starting opacity is divided out again. If it came with 0.5, SetAlpha(0.5) sets
    // 0.25 on the painter and this returns 0.5. SetPainter stores 1 in place of a zero opacity, so
    // the division is always possible.
    return mPainter != nullptr ? float(mPainter->opacity() / mBaseOpacity) : 1.0f;
}

void CCanvasQt::SetAlpha(float alpha)
{
    if (mPainter != nullptr)
        mPainter->setOpacity(mBaseOpacity * alpha);
}

CCanvasBlendMode CCanvasQt::GetBlendMode() const
{
    return mPainter != nullptr ? ToBlendMode(mPainter->compositionMode()) : kCCanvasBlendSourceOver;
}

void CCanvasQt::SetBlendMode(CCanvasBlendMode mode)
{
    if (mPainter != nullptr)
        mPainter->setCompositionMode(ToQtComposition(mode));
}

// QPainter has no shadow of its own, so the value is only stored here and takes effect in
// DrawPath.
CCanvasShadow CCanvasQt::GetShadow() const { return Current().shadow; }
void CCanvasQt::SetShadow(const CCanvasShadow& shadow) { Current().shadow = shadow; }

CCanvasInterpolation CCanvasQt::GetInterpolation() const
{
    // The painter knows only smooth or not smooth, so the exact value that was set is not kept:
    // each smooth setting reads back as 3.
    return (mPainter != nullptr && mPainter->testRenderHint(QPainter::SmoothPixmapTransform)) ? 3 : 0;
}

void CCanvasQt::SetInterpolation(CCanvasInterpolation interpolation)
{
    if (mPainter != nullptr)
        mPainter->setRenderHint(QPainter::SmoothPixmapTransform, interpolation != kCCanvasInterpolationNone);
}

NColor CCanvasQt::GetFillColor() const
{
    // The painter's brush is the fill colour's only store, so it is saved and restored by the
    // painter. With no painter the answer is opaque white.
    return mPainter != nullptr ? ToNColor(mPainter->brush().color()) : NColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void CCanvasQt::SetFillColor(const NColor& color)
{
    if (mPainter != nullptr)
        mPainter->setBrush(QBrush(ToQColor(color)));
}

NColor CCanvasQt::GetStrokeColor() const { return ToNColor(Current().pen.color()); }

void CCanvasQt::SetStrokeColor(const NColor& color)
{
    Current().pen.setColor(ToQColor(color));
    ApplyPen();
}

// Path --------------------------------------------------------------------------------

void CCanvasQt::ClearPath() { mPath = QPainterPath(); }

void CCanvasQt::ClosePath() { mPath.closeSubpath(); }
void CCanvasQt::MoveTo(float x, float y) { mPath.moveTo(x, y); }
void CCanvasQt::LineTo(float x, float y) { mPath.lineTo(x, y); }

void CCanvasQt::ReplacePathWithStrokedPath()
{
    // The stroke of the current pen's geometry, as the raster canvas makes.
    QPainterPathStroker stroker;
    stroker.setWidth(Current().pen.widthF());
    stroker.setCapStyle(Current().pen.capStyle());
    stroker.setJoinStyle(Current().pen.joinStyle());
    stroker.setMiterLimit(Current().pen.miterLimit());
    // The path becomes the outline of its own stroke, so a later fill or clip covers the area of
    // the line and not the area it encloses.
    mPath = stroker.createStroke(mPath);
}

void CCanvasQt::AddRect(const NRectangle& rect, float radius)
{
    // A radius of zero gives plain corners. Otherwise AbsoluteSize makes Qt read the radius in
    // canvas units and not as a percentage of the rectangle.
    if (NMathUtilities::IsZero(radius))
        mPath.addRect(ToQRect(rect));
    else
        mPath.addRoundedRect(ToQRect(rect), radius, radius, Qt::AbsoluteSize);
}

void CCanvasQt::AddCircle(const NPoint& center, float radius)
{
    mPath.addEllipse(QPointF(center.x, center.y), radius, radius);
}

void CCanvasQt::AddEllipse(const NRectangle& rect) { mPath.addEllipse(ToQRect(rect)); }

void CCanvasQt::AddArc(const NPoint& center, float radius, double startAngle, double sweepAngle)
{
    // The canvas turns clockwise with y down, Qt counter-clockwise.
    QRectF square(center.x - radius, center.y - radius, 2.0 * radius, 2.0 * radius);
    // Both angles change sign. A start of 0 with a sweep of 90 is passed as 0 and -90 and runs
    // from the right of the circle down to its bottom. arcTo also draws a line from the current
    // position to the start of the arc, so the arc continues the path.
    mPath.arcTo(square, -startAngle, -sweepAngle);
}

void CCanvasQt::AddArcToPoint(const NPoint& point1, const NPoint& point2, float radius)
{
    // The raster canvas's tangent arc from the current position, flattened:
    // the appended lines run through points on the arc, never through its
    // curve control points.
    QPointF start = mPath.currentPosition();
    for (const auto& [x, y] : CCanvasSupport::FlattenArcToPoint(start.x(), start.y(), point1.x, point1.y,
                                                                point2.x, point2.y, radius))
        mPath.lineTo(x, y);
}

// Drawing ------------------------------------------------------------------------------

void CCanvasQt::FillRect(const NRectangle& rect)
{
    // Uses the current fill brush and draws no outline and no shadow. The path is dropped although
    // the rectangle was never part of it.
    if (mPainter != nullptr)
        mPainter->fillRect(ToQRect(rect), mPainter->brush());
    ClearPath();
}

void CCanvasQt::StrokeRect(const NRectangle& rect)
{
    if (mPainter != nullptr)
    {
        mPainter->save();
        // drawRect would also fill with the current brush, so it is switched off; save and restore
        // bring the fill colour back.
        mPainter->setBrush(Qt::NoBrush);
        mPainter->setPen(Current().pen);
        mPainter->drawRect(ToQRect(rect));
        mPainter->restore();
    }
    ClearPath();
}

void CCanvasQt::ClearRect(const NRectangle& rect)
{
    if (mPainter != nullptr)
    {
        // Only the part inside the current clip is cleared, as on every canvas.
        mPainter->save();
        mPainter->setClipRect(ToQRect(rect), Qt::IntersectClip);
        mPainter->setCompositionMode(QPainter::CompositionMode_Clear);
        // Clear mode sets the pixels to fully transparent, whatever colour is passed, so black
        // never appears.
        mPainter->fillRect(ToQRect(rect), Qt::black);
        mPainter->restore();
    }
    ClearPath();
}

// The painter, brush and pen are parameters so that the same code draws the path on the canvas and
// its silhouette into the shadow image. fillPath and strokePath leave the painter's own brush and
// pen alone; drawPath uses them, hence the save and restore around it.
void CCanvasQt::DrawPathWith(QPainter& painter, const QPainterPath& path, CCanvasPathMode mode,
                             const QBrush& brush, const QPen& pen)
{
    switch (mode)
    {
    case kCCanvasPathFill:
        painter.fillPath(path, brush);
        break;
    case kCCanvasPathStroke:
        painter.strokePath(path, pen);
        break;
    case kCCanvasPathFillStroke:
        painter.save();
        painter.setBrush(brush);
        painter.setPen(pen);
        painter.drawPath(path);
        painter.restore();
        break;
    default:
        break;
    }
}

void CCanvasQt::DrawPath(CCanvasPathMode mode)
{
    if (mPainter != nullptr && mode >= kCCanvasPathFill && mode <= kCCanvasPathFillStroke)
    {
        // Any mode that fills closes the last subpath first, so with fill and stroke the closing
        // edge is stroked as well. A pure stroke leaves an open path open.
        if (mode != kCCanvasPathStroke)
            mPath.closeSubpath();
        // Drawn before the path so that it lies underneath. A transparent shadow colour means no
        // shadow.
        if (!Current().shadow.color.IsTransparent())
            DrawShadow(mPath, mode);
        DrawPathWith(*mPainter, mPath, mode, mPainter->brush(), Current().pen);
    }
    ClearPath();
}

// Room in pixels for the blur to spread on each side: a blur of 2 gives 6, 0.5 gives 2 and a
// negative one gives 0. DrawShadow blurs with a radius of twice the blur, here 4, which stays
// within this margin.
int CCanvasQt::GetShadowMargin(float blur) { return int(std::ceil(std::max(0.0f, blur) * 3.0f)); }

void CCanvasQt::DrawShadow(const QPainterPath& path, CCanvasPathMode mode)
{
    // The silhouette is drawn in the shadow's colour into the shared scratch image, blurred there
    // and then painted onto the device at the shadow's offset. All of this happens in device
    // pixels, and the device's size limits the area.
    QPaintDevice* device = mPainter->device();
    if (device == nullptr)
        return;

    const CCanvasShadow& shadow = Current().shadow;
    int margin = GetShadowMargin(shadow.blur);
    QRect bounds = path.boundingRect().toAlignedRect();
    if (mode != kCCanvasPathFill)
    {
        // Half of the pen lies outside the path, rounded up: a width of 5 adds 3 on each side.
        int grow = int(std::ceil(Current().pen.widthF() / 2.0));
        bounds.adjust(-grow, -grow, grow, grow);
    }
    // The margin is added after the transform, so the blur doesn't scale with the canvas. Bounds
    // of 20 by 20 at (10, 10), scaled by 2 with a margin of 6, become 52 by 52 at (14, 14).
    QRect area = mPainter->worldTransform().mapRect(bounds).adjusted(-margin, -margin, margin, margin);
    area = area.intersected(QRect(0, 0, device->width(), device->height()));
    if (area.isEmpty())
        return;

    // Held until the method returns, because the view refers to the scratch pixels until drawImage
    // has finished.
    std::lock_guard<std::mutex> guard(gShadowLock);
    if (gShadowScratch == nullptr || gShadowScratch->width() < area.width() ||
        gShadowScratch->height() < area.height())
    {
        // Each side grows on its own and never shrinks: a scratch of 100 by 50 that must hold 60
        // by 80 becomes 100 by 80.
        int width = std::max(area.width(), gShadowScratch != nullptr ? gShadowScratch->width() : 0);
        int height = std::max(area.height(), gShadowScratch != nullptr ? gShadowScratch->height() : 0);
        delete gShadowScratch;
        gShadowScratch = new QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    }
    // A window onto the top left part of the scratch, without a copy. It needs the scratch's own
    // line length, which can be longer than the area is wide.
    QImage view(gShadowScratch->bits(), area.width(), area.height(), gShadowScratch->bytesPerLine(),
                QImage::Format_ARGB32_Premultiplied);
    // The scratch still holds the previous shadow, or unset memory when it is new.
    view.fill(Qt::transparent);

    {
        // The block ends this painter before BlurImage changes the pixels directly.
        QPainter painter(&view);
        painter.setRenderHints(mPainter->renderHints());
        // First the canvas's transform, then a shift that brings the area's corner to the view's
        // origin: with an area at (14, 14), device point (20, 20) lands at (6, 6).
        painter.setTransform(mPainter->worldTransform() *
                             QTransform::fromTranslate(-area.left(), -area.top()));
        QColor color = ToQColor(shadow.color);
        QPen pen = Current().pen;
        pen.setColor(color);
        DrawPathWith(painter, path, mode, QBrush(color), pen);
    }
    BlurImage(view, double(shadow.blur) * 2.0);

    mPainter->save();
    // The view is already in device pixels, so the transform must not be applied a second time.
    // The offset is therefore in device pixels too. The clip, opacity and blend mode stay in
    // force.
    mPainter->resetTransform();
    mPainter->translate(shadow.offsetX, shadow.offsetY);
    mPainter->drawImage(area.topLeft(), view);
    mPainter->restore();
}

void CCanvasQt::DrawImage(const CImage& image, const NRectangle& destination, const NRectangle& source)
{
    if (mPainter == nullptr)
        return;
    // The conversion is made on every call; a caller that holds a QImage can go straight to
    // DrawQImage.
    CImageQt converted(image);
    DrawQImage(converted, destination, source);
}

void CCanvasQt::DrawQImage(const QImage& image, const NRectangle& destination, const NRectangle& source)
{
    if (mPainter == nullptr || image.isNull())
        return;
    // A source of zero size stands for the whole image: for an image of 64 by 32 it is the
    // rectangle (0, 0, 64, 32).
    QRectF from = source.size.IsZero() ? QRectF(image.rect()) : ToQRect(source);
    mPainter->drawImage(ToQRect(destination), image, from);
}

void CCanvasQt::DrawImageInstances(const CImage& image, const std::vector<CCanvasImageInstance>& instances)
{
    if (instances.empty() || mPainter == nullptr)
        return;
    // Pixmaps belong to the GUI thread; elsewhere each instance is drawn as
    // an image.
    if (!IsGuiThread())
    {
        // The qualified name calls the base class's version; a plain call would come back here.
        CCanvas::DrawImageInstances(image, instances);
        return;
    }
    // Converted once for all instances, which are then drawn in a single call.
    QPixmap pixmap = QPixmap::fromImage(CImageQt(image));
    if (pixmap.isNull())
        return;
    QRectF source(pixmap.rect());
    std::vector<QPainter::PixmapFragment> fragments;
    fragments.reserve(instances.size());
    // A fragment's position is the centre of the drawn image and not its corner, and its rotation
    // is in degrees about that centre.
    for (const CCanvasImageInstance& instance : instances)
        fragments.push_back(QPainter::PixmapFragment::create(QPointF(instance.x, instance.y), source,
                                                             instance.scaleX, instance.scaleY,
                                                             instance.rotation, instance.alpha));
    mPainter->drawPixmapFragments(fragments.data(), int(fragments.size()), pixmap);
}

void CCanvasQt::FillWithGradient(const CGradient& gradient, const NRectangle& rect)
{
    if (mPainter == nullptr)
        return;
    QGradient converted = ToQGradient(gradient);
    // ToQGradient gives this type for a kind it doesn't know, and then nothing is drawn.
    if (converted.type() == QGradient::NoGradient)
        return;
    mPainter->fillRect(ToQRect(rect), QBrush(converted));
}

void CCanvasQt::DrawText(const NString& text, const NRectangle& rect, const CCanvasTextStyle& style)
{
    if (mPainter == nullptr)
        return;
    CFontQt font(style.fontKind);
    int flags = int(ToQtAlignment(style.alignHorizontal, kHorizontal) |
                    ToQtAlignment(style.alignVertical, kVertical)) |
                Qt::TextWordWrap;
    QFontMetrics metrics(font.GetQFont());
    // Shortening treats the text as one line and comes before wrapping: in a rectangle 100 wide,
    // truncated text is cut to fit 99. Without truncation the text stays whole and wraps at the
    // rectangle's width.
    QString elided =
        metrics.elidedText(ToQString(text), ToQtElide(style.truncation), int(rect.size.width) - 1);

    mPainter->save();
    mPainter->setFont(font.GetQFont());
    // Text takes the fill colour, but QPainter draws text with its pen, so the pen is replaced
    // until the restore.
    mPainter->setPen(mPainter->brush().color());
    mPainter->drawText(ToQRect(rect), flags, elided);
    mPainter->restore();
}

NSize CCanvasQt::MeasureText(const NString& text, const CCanvasTextStyle& style)
{
    CFontQt font(style.fontKind);
    QFontMetrics metrics(font.GetQFont());
    // The width is that of the text on a single line and the height is one line spacing; wrapping
    // as in DrawText is not considered.
    return NSize(float(metrics.horizontalAdvance(ToQString(text))), float(metrics.lineSpacing()));
}

NString CCanvasQt::GetFittingText(const NString& text, const CCanvasTextStyle&, float) { return text; }

void CCanvasQt::DrawIcon(const QIcon& icon, const NRectangle& rect, QIcon::Mode mode, Qt::Alignment alignment)
{
    if (mPainter == nullptr)
        return;
    // QIcon paints into whole pixels, so the rectangle is rounded first.
    icon.paint(mPainter, ToQRect(rect).toRect(), alignment, mode, QIcon::On);
}

// Mappings -----------------------------------------------------------------------------

Qt::Alignment CCanvasQt::ToQtAlignment(CCanvasAlignment alignment, Axis axis)
{
    switch (alignment)
    {
    case kCCanvasAlignDefault:
        // The default depends on the axis: left for horizontal, centred for vertical. DrawText
        // asks once per axis and joins the two flags.
        return axis == kHorizontal ? Qt::AlignLeft : Qt::AlignVCenter;
    case kCCanvasAlignCenter:
        return axis == kHorizontal ? Qt::AlignHCenter : Qt::AlignVCenter;
    case kCCanvasAlignTop:
        return Qt::AlignTop;
    case kCCanvasAlignBottom:
        return Qt::AlignBottom;
    case kCCanvasAlignLeft:
        return Qt::AlignLeft;
    case kCCanvasAlignRight:
        return Qt::AlignRight;
    default:
        return Qt::AlignCenter;
    }
}

QGradient CCanvasQt::ToQGradient(const CGradient& gradient)
{
    QGradientStops stops;
    for (const CGradientStop& stop : gradient.GetStops())
        stops.append(QGradientStop(double(stop.position), ToQColor(stop.color)));

    switch (gradient.GetKind())
    {
    case kCGradientLinear:
    {
        // The cast is unchecked, so the kind must match the object's real class; the same holds
        // for the radial case.
        const auto& linear = static_cast<const CLinearGradient&>(gradient);
        QLinearGradient result(QPointF(linear.GetStartPoint().x, linear.GetStartPoint().y),
                               QPointF(linear.GetEndPoint().x, linear.GetEndPoint().y));
        result.setStops(stops);
        // Returning it as a plain QGradient loses nothing, because Qt's gradient subclasses keep
        // their points and radius in the base class.
        return result;
    }
    case kCGradientRadial:
    {
        const auto& radial = static_cast<const CRadialGradient&>(gradient);
        QRadialGradient result(QPointF(radial.GetStartCenter().x, radial.GetStartCenter().y),
                               radial.GetRadius(), QPointF(radial.GetEndCenter().x, radial.GetEndCenter().y));
        result.setStops(stops);
        return result;
    }
    default:
        return QGradient();
    }
}

NColor CCanvasQt::ToNColor(const QColor& color)
{
    return NColor(float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF()));
}

QColor CCanvasQt::ToQColor(const NColor& color)
{
    // Components outside 0 to 1 are cut to that range, so 1.2 becomes 1.0 and -0.1 becomes 0.
    auto clamp = [](float value) { return std::clamp(value, 0.0f, 1.0f); };
    return QColor::fromRgbF(clamp(color.GetRed()), clamp(color.GetGreen()), clamp(color.GetBlue()),
                            clamp(color.GetAlpha()));
}

Qt::PenCapStyle CCanvasQt::ToQtCap(CCanvasLineCap cap)
{
    // GetLineCap maps back the same way, and in both directions an unknown value ends at the flat
    // end.
    switch (cap)
    {
    case kCCanvasLineCapRound:
        return Qt::RoundCap;
    case kCCanvasLineCapSquare:
        return Qt::SquareCap;
    default:
        return Qt::FlatCap;
    }
}

Qt::PenJoinStyle CCanvasQt::ToQtJoin(CCanvasLineJoin join)
{
    switch (join)
    {
    case kCCanvasLineJoinRound:
        return Qt::RoundJoin;
    case kCCanvasLineJoinBevel:
        return Qt::BevelJoin;
    default:
        return Qt::MiterJoin;
    }
}

namespace
{
// Canvas blend modes 0 to 23 in order.
const QPainter::CompositionMode kCompositionModes[] = {
    QPainter::CompositionMode_Clear,
    QPainter::CompositionMode_Source,
    QPainter::CompositionMode_Destination,
    QPainter::CompositionMode_SourceOver,
    QPainter::CompositionMode_DestinationOver,
    QPainter::CompositionMode_SourceIn,
    QPainter::CompositionMode_DestinationIn,
    QPainter::CompositionMode_SourceOut,
    QPainter::CompositionMode_DestinationOut,
    QPainter::CompositionMode_SourceAtop,
    QPainter::CompositionMode_DestinationAtop,
    QPainter::CompositionMode_Xor,
    QPainter::CompositionMode_Plus,
    QPainter::CompositionMode_Multiply,
    QPainter::CompositionMode_Screen,
    QPainter::CompositionMode_Overlay,
    QPainter::CompositionMode_Darken,
    QPainter::CompositionMode_Lighten,
    QPainter::CompositionMode_ColorDodge,
    QPainter::CompositionMode_ColorBurn,
    QPainter::CompositionMode_HardLight,
    QPainter::CompositionMode_SoftLight,
    QPainter::CompositionMode_Difference,
    QPainter::CompositionMode_Exclusion,
};
} // namespace

QPainter::CompositionMode CCanvasQt::ToQtComposition(CCanvasBlendMode mode)
{
    // The mode is the index into the table, so 12 gives Plus. The check keeps other numbers from
    // reading outside it and draws them as source over.
    if (mode < 0 || mode >= CCanvasBlendMode(std::size(kCompositionModes)))
        return QPainter::CompositionMode_SourceOver;
    return kCompositionModes[mode];
}

CCanvasBlendMode CCanvasQt::ToBlendMode(QPainter::CompositionMode mode)
{
    // Each Qt mode stands in the table once, so a mode set through ToQtComposition is found again
    // at its own index. Qt modes that are not listed, such as the raster operations, read as
    // source over.
    for (size_t i = 0; i < std::size(kCompositionModes); i++)
        if (kCompositionModes[i] == mode)
            return CCanvasBlendMode(i);
    return kCCanvasBlendSourceOver;
}

Qt::TextElideMode CCanvasQt::ToQtElide(CCanvasTruncation truncation)
{
    // Qt names the side where the dots appear, so cutting the head is ElideLeft and cutting the
    // tail is ElideRight.
    switch (truncation)
    {
    case kCCanvasTruncateHead:
        return Qt::ElideLeft;
    case kCCanvasTruncateMiddle:
        return Qt::ElideMiddle;
    case kCCanvasTruncateTail:
        return Qt::ElideRight;
    default:
        return Qt::ElideNone;
    }
}
