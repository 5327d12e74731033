/*
 * Plots samples in stages, each marking the next as stale. A setter that can change text sizes
 * ends in MeasureTexts, which drops the cached plot image and marks the layout dirty; a resize
 * marks only the layout. The next paint or mouse move runs UpdateLayout, which splits the widget
 * into the plot and two axis areas and drops the image as well. The paint then calls RebuildPlot
 * if the image is null or has another pixel ratio. Mouse moves turn a position into a sample
 * index, and SetHoverIndex repaints and tells the listeners.
 */
#include "CGraphWidget.h"

#include "CCanvasQt.h"
#include "CCanvasTextStyle.h"

#include <QBitmap>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMargin = 12.0f;
// Room that UpdateLayout reserves between the plot and the axis texts. The ticks are drawn inside
// it, so a tick length above this gap would push the horizontal title into the margin.
constexpr float kGap = 5.0f;
constexpr float kTickLength = 5.0f;
constexpr float kTextGrowth = 4.0f;
constexpr float kMinimumPlot = 40.0f;
constexpr CCanvasBlendMode kBlendScreen = 14;

// A cursor that shows nothing: the marker stands in for the pointer.
QCursor MakeHiddenCursor()
{
    QBitmap bitmap(1, 1);
    bitmap.clear();
    return QCursor(bitmap, bitmap, 0, 0);
}

// The extra room keeps a text from filling its rectangle exactly when it is drawn later.
NSize Grown(const NSize& size) { return NSize(size.width + kTextGrowth, size.height + kTextGrowth); }

// Placed from the top to the bottom of the rectangle.
CLinearGradient Across(const CLinearGradient& gradient, const NRectangle& rect)
{
    // Works on a copy, so the gradient in the style stays independent of any plot size.
    CLinearGradient placed = gradient;
    placed.SetDirection(kCGradientTopToBottom, rect);
    return placed;
}

// Ticks beyond the axis ends (or at no number) are left out.
bool IsOnAxis(const CGraphLabel& label) { return label.position >= 0.0f && label.position <= 1.0f; }

// Needs at least one point, since front() is read unchecked; RebuildPlot tests for an empty curve
// first.
void StrokePath(CCanvas& canvas, const std::vector<NPoint>& points)
{
    canvas.BeginPath();
    canvas.MoveTo(points.front().x, points.front().y);
    for (size_t i = 1; i < points.size(); i++)
        canvas.LineTo(points[i].x, points[i].y);
    canvas.DrawPath(kCCanvasPathStroke);
}
} // namespace

CGraphWidget::CGraphWidget(QWidget* parent) : CWidget(parent), mHoverCursor(MakeHiddenCursor())
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    // Without tracking, Qt delivers mouse moves only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(mStyle.markerWidth > 0.0f);
    MeasureTexts();
}

CGraphWidget::~CGraphWidget() = default;

void CGraphWidget::SetValues(const std::vector<float>& values)
{
    mValues = values;
    // The old index may lie beyond the new samples. It is reset here and not through
    // SetHoverIndex, which would broadcast, so the cursor has to be restored by hand.
    mHoverIndex = -1;
    unsetCursor();
    MeasureTexts();
}

void CGraphWidget::SetHorizontalAxis(const CGraphAxis& axis)
{
    mHorizontalAxis = axis;
    MeasureTexts();
}

void CGraphWidget::SetVerticalAxis(const CGraphAxis& axis)
{
    mVerticalAxis = axis;
    MeasureTexts();
}

void CGraphWidget::SetGraph(const CGraphStyle& style)
{
    mStyle = style;
    setMouseTracking(mStyle.markerWidth > 0.0f);
    MeasureTexts();
}

void CGraphWidget::SetReferenceLevel(float level)
{
    mReferenceLevel = level;
    // The line is part of the cached image, so the image must go; no text changes, so the layout
    // can stay.
    mPlotImage = QImage();
    update();
}

QSize CGraphWidget::sizeHint() const
{
    // Mirrors the sums in UpdateLayout, so that at this size the plot is left with kMinimumPlot.
    // With texts 50 wide in total the hint is 50 + 69 = 119, and the layout leaves 119 - 24 - 55 =
    // 40.
    const float extra = 2.0f * kMargin + kGap + kMinimumPlot;
    return QSize(int(std::lround(mVerticalTitleSize.width + mVerticalLabelSize.width + extra)),
                 int(std::lround(mHorizontalTitleSize.height + mHorizontalLabelSize.height + extra)));
}

bool CGraphWidget::IsPlottable() const
{
    // The same test as in GetCurvePoints, so a marker appears only where there is a curve to mark.
    return mValues.size() >= 3 &&
           std::all_of(mValues.begin(), mValues.end(), [](float v) { return std::isfinite(v); });
}

// Interpolates linearly between neighbouring samples and flips y, since 0 is the top of the image.
// Values 0, 0.5 and 1 at width 4 and height 100 give a step of 0.5 samples per column and heights
// 100, 75, 50 and 25, with the end points (0, 100) and (4, 25) added.
std::vector<NPoint> CGraphWidget::GetCurvePoints(const std::vector<float>& values, int32_t width,
                                                 int32_t height)
{
    std::vector<NPoint> points;
    const size_t n = values.size();
    if (n < 3 || width <= 0 ||
        !std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); }))
        return points;
    const float w = float(width), h = float(height);
    const double step = double(n - 1) / double(width);
    points.reserve(size_t(width) + 2);
    // Holds the place of the first point, whose height is known only after the loop.
    points.emplace_back();
    for (int32_t i = 0; i < width; i++)
    {
        const double p = double(i) * step;
        // The cap keeps k + 1 a valid index even if rounding carried p up to the last sample.
        const size_t k = std::min(size_t(p), n - 2);
        const float f = float(p - double(k));
        const float v = values[k] * (1.0f - f) + values[k + 1] * f;
        points.emplace_back(float(i), h - h * v);
    }
    points.front().y = points[1].y;
    points.emplace_back(w, points.back().y);
    return points;
}

// Measures every title and the largest label of each axis in the style's font, so it has to run
// after any change of axis or style. The sizes feed both sizeHint and UpdateLayout.
void CGraphWidget::MeasureTexts()
{
    CCanvasQt measure;
    CCanvasTextStyle style;
    style.fontKind = mStyle.fontKind;
    style.alignHorizontal = kCCanvasAlignLeft;
    style.alignVertical = kCCanvasAlignCenter;
    auto largestLabel = [&](const CGraphAxis& axis)
    {
        NSize largest;
        for (const CGraphLabel& label : axis.labels)
        {
            const NSize size = measure.MeasureText(label.text, style);
            largest.width = std::max(largest.width, size.width);
            largest.height = std::max(largest.height, size.height);
        }
        return largest;
    };
    mHorizontalTitleSize = measure.MeasureText(mHorizontalAxis.title, style);
    mHorizontalLabelSize = largestLabel(mHorizontalAxis);
    const NSize vertical = measure.MeasureText(mVerticalAxis.title, style);
    // The title is drawn turned by 90 degrees, so its size is stored swapped: a text 80 by 14
    // takes 14 of the width and 80 of the height.
    mVerticalTitleSize = NSize(vertical.height, vertical.width);
    mVerticalLabelSize = largestLabel(mVerticalAxis);

    mHorizontalTitleSize = Grown(mHorizontalTitleSize);
    mHorizontalLabelSize = Grown(mHorizontalLabelSize);
    mVerticalTitleSize = Grown(mVerticalTitleSize);
    mVerticalLabelSize = Grown(mVerticalLabelSize);

    mPlotImage = QImage();
    mLayoutDirty = true;
    // Tells the parent layout that sizeHint may have changed.
    updateGeometry();
    update();
}

// Gives the axes their text sizes plus the gap and leaves the rest to the plot. In a widget 300
// wide with vertical texts of 30 and 20, left is 55, so the plot starts at 67 and is 221 wide. In
// a small widget the plot size can come out negative, which the callers test for.
void CGraphWidget::UpdateLayout()
{
    const float width = float(this->width()), height = float(this->height());
    const float left = mVerticalLabelSize.width + mVerticalTitleSize.width + kGap;
    const float bottom = mHorizontalLabelSize.height + mHorizontalTitleSize.height + kGap;
    mPlotArea =
        NRectangle(kMargin + left, kMargin, width - 2.0f * kMargin - left, height - 2.0f * kMargin - bottom);
    mVerticalArea = NRectangle(kMargin, kMargin, left, mPlotArea.size.height);
    mHorizontalArea =
        NRectangle(mPlotArea.origin.x, kMargin + mPlotArea.size.height, mPlotArea.size.width, bottom);
    mLayoutDirty = false;
    mPlotImage = QImage();
}

void CGraphWidget::RebuildPlot(qreal pixelRatio)
{
    const int32_t w = int32_t(mPlotArea.size.width), h = int32_t(mPlotArea.size.height);
    // The image is sized in device pixels, at least 1 by 1: a null image would count as missing
    // and be rebuilt at every paint.
    mPlotImage = QImage(std::max(1, int(std::lround(w * pixelRatio))),
                        std::max(1, int(std::lround(h * pixelRatio))), QImage::Format_ARGB32_Premultiplied);
    // Must precede the canvas, so that drawing uses logical coordinates: a plot 200 wide at ratio
    // 2 has 400 pixels but is still drawn as 200.
    mPlotImage.setDevicePixelRatio(pixelRatio);
    mPlotImage.fill(Qt::transparent);
    if (w <= 0 || h <= 0)
        return;

    CCanvasQt canvas(&mPlotImage, true);
    canvas.SetAntiAlias(true);
    const NRectangle rect{float(w), float(h)};
    canvas.FillWithGradient(Across(mStyle.backgroundGradient, rect), rect);

    const std::vector<NPoint> points = GetCurvePoints(mValues, w, h);
    if (!points.empty())
    {
        canvas.SaveState();
        canvas.BeginPath();
        // Closes the curve down to the bottom edge to form the area under it.
        canvas.MoveTo(0.0f, float(h));
        for (const NPoint& point : points)
            canvas.LineTo(point.x, point.y);
        canvas.LineTo(float(w), float(h));
        canvas.LineTo(0.0f, float(h));
        canvas.ClipToPath(false, kCCanvasClipIntersect);
        // The gradient spans the whole plot and is merely clipped to the area, so a colour depends
        // on the height in the plot and not on the curve.
        canvas.FillWithGradient(Across(mStyle.areaGradient, rect), rect);
        // Lifts the clip before the curve is stroked; otherwise the half of the line lying outside
        // the area would be cut off.
        canvas.RestoreState();

        canvas.SetLineWidth(mStyle.curveWidth);
        canvas.SetStrokeColor(mStyle.curveColor);
        StrokePath(canvas, points);
    }

    // A level that is not a number fails the first test, and infinity fails the last.
    if (mReferenceLevel > 0.0f && mStyle.referenceWidth > 0.0f && std::isfinite(mReferenceLevel))
    {
        canvas.SaveState();
        canvas.SetAntiAlias(false);
        canvas.SetLineWidth(mStyle.referenceWidth);
        canvas.SetLineDash(mStyle.referenceDash, 0.0f);
        canvas.SetStrokeColor(mStyle.referenceColor);
        // A level of 0.25 in a plot 200 high gives y = 150, a quarter of the way up.
        const float y = float(h) - float(h) * mReferenceLevel;
        StrokePath(canvas, {NPoint(0.0f, y), NPoint(float(w), y)});
        canvas.RestoreState();
    }

    // The gloss comes last so that it covers the curve and the reference line too.
    canvas.SetBlendMode(kBlendScreen);
    canvas.FillWithGradient(Across(mStyle.glossGradient, rect), rect);
    canvas.SetBlendMode(kCCanvasBlendSourceOver);
}

void CGraphWidget::DrawMarker(CCanvas& canvas)
{
    if (mStyle.markerWidth <= 0.0f || mHoverIndex < 0 || size_t(mHoverIndex) >= mValues.size() ||
        !IsPlottable())
        return;
    // IsPlottable has ensured at least 3 samples, so n - 1 cannot be zero below.
    const float n = float(mValues.size());
    const NRectangle& plot = mPlotArea;
    const float right = plot.origin.x + plot.size.width, bottom = plot.origin.y + plot.size.height;
    // Sample 2 of 5 in a plot 200 wide lies floor(200 * 2 / 4) = 100 from the left edge.
    const float x = plot.origin.x + std::floor(plot.size.width * float(mHoverIndex) / (n - 1.0f));
    const float y = bottom - std::floor(plot.size.height * mValues[size_t(mHoverIndex)]);
    const float radius = mStyle.markerRadius;

    canvas.SaveState();
    canvas.SetLineWidth(mStyle.markerWidth);
    canvas.SetStrokeColor(mStyle.markerColor);
    // The inner state confines the dashes and the missing anti-aliasing to the guide lines; the
    // circle shares only their width and colour.
    canvas.SaveState();
    canvas.SetAntiAlias(false);
    canvas.SetLineDash(mStyle.markerDash, 0.0f);
    canvas.BeginPath();
    canvas.MoveTo(plot.origin.x + 1.0f, y);
    // The guides stop one radius short of the sample on each side, leaving the inside of the
    // circle free.
    canvas.LineTo(x - radius, y);
    canvas.MoveTo(x + radius, y);
    canvas.LineTo(right, y);
    canvas.MoveTo(x, bottom);
    canvas.LineTo(x, y + radius);
    canvas.DrawPath(kCCanvasPathStroke);
    canvas.RestoreState();
    canvas.BeginPath();
    canvas.AddCircle(NPoint(x, y), radius);
    canvas.DrawPath(kCCanvasPathStroke);
    canvas.RestoreState();
}

CCanvasTextStyle CGraphWidget::BeginAxis(CCanvas& canvas, const NColor& textColor,
                                         CCanvasAlignment alignment) const
{
    // This state is left open for the caller, so both axis methods must end with RestoreState.
    canvas.SaveState();
    canvas.SetLineWidth(mStyle.axisWidth);
    canvas.SetStrokeColor(mStyle.axisColor);
    canvas.SetFillColor(textColor);
    canvas.SetAntiAlias(false);
    CCanvasTextStyle style;
    style.fontKind = mStyle.fontKind;
    style.alignHorizontal = alignment;
    style.alignVertical = kCCanvasAlignCenter;
    return style;
}

void CGraphWidget::DrawHorizontalAxis(CCanvas& canvas)
{
    const NRectangle& area = mHorizontalArea;
    const float top = area.origin.y;
    CCanvasTextStyle style = BeginAxis(canvas, mStyle.horizontalTextColor, kCCanvasAlignCenter);

    canvas.BeginPath();
    canvas.MoveTo(area.origin.x, top);
    canvas.LineTo(area.origin.x + area.size.width - 1.0f, top);
    for (const CGraphLabel& label : mHorizontalAxis.labels)
    {
        if (!IsOnAxis(label))
            continue;
        const float x = label.position * area.size.width + area.origin.x;
        canvas.MoveTo(x, top);
        canvas.LineTo(x, top + kTickLength);
    }
    canvas.DrawPath(kCCanvasPathStroke);

    // Each label gets a box of the largest label's size, so the texts share one row and the title
    // can be placed below it.
    const NSize labelSize = mHorizontalLabelSize;
    for (const CGraphLabel& label : mHorizontalAxis.labels)
    {
        if (!IsOnAxis(label))
            continue;
        // Centred on its tick, but kept inside the widget at both ends.
        const float x = label.position * area.size.width + area.origin.x;
        // In a widget 300 wide, a label 40 wide with its tick at 288 would start at 268 and is
        // moved back to 260.
        const float left =
            std::max(0.0f, std::min(x - labelSize.width / 2.0f, float(width()) - labelSize.width));
        canvas.DrawText(label.text, NRectangle(left, top + kTickLength, labelSize.width, labelSize.height),
                        style);
    }
    const NSize titleSize = mHorizontalTitleSize;
    canvas.DrawText(mHorizontalAxis.title,
                    NRectangle(area.origin.x + area.size.width / 2.0f - titleSize.width / 2.0f,
                               top + kTickLength + labelSize.height, titleSize.width, titleSize.height),
                    style);
    canvas.RestoreState();
}

void CGraphWidget::DrawVerticalAxis(CCanvas& canvas)
{
    const NRectangle& area = mVerticalArea;
    const float right = area.origin.x + area.size.width, bottom = area.origin.y + area.size.height;
    CCanvasTextStyle style = BeginAxis(canvas, mStyle.verticalTextColor, kCCanvasAlignRight);

    canvas.BeginPath();
    canvas.MoveTo(right, area.origin.y);
    canvas.LineTo(right, bottom);
    for (const CGraphLabel& label : mVerticalAxis.labels)
    {
        if (!IsOnAxis(label))
            continue;
        // Position 0 is at the bottom and 1 at the top, matching the direction of the curve.
        const float y = bottom - label.position * area.size.height;
        canvas.MoveTo(right, y);
        canvas.LineTo(right - kTickLength, y);
    }
    canvas.DrawPath(kCCanvasPathStroke);

    const NSize labelSize = mVerticalLabelSize;
    for (const CGraphLabel& label : mVerticalAxis.labels)
    {
        if (!IsOnAxis(label))
            continue;
        const float y = bottom - label.position * area.size.height;
        canvas.DrawText(label.text,
                        NRectangle(right - kTickLength - labelSize.width, y - labelSize.height / 2.0f,
                                   labelSize.width, labelSize.height),
                        style);
    }

    // Turned by -90 degrees, the title's width runs up the axis and its
    // height (the swapped size) across it.
    const NSize titleSize(mVerticalTitleSize.height, mVerticalTitleSize.width);
    // Moving before turning makes the bottom left corner of the area the pivot. Local x then runs
    // up the widget and local y to the right, so a box at y 0 lies against the area's left edge.
    canvas.Translate(area.origin.x, bottom);
    canvas.Rotate(-90.0);
    style.alignHorizontal = kCCanvasAlignCenter;
    canvas.DrawText(
        mVerticalAxis.title,
        NRectangle(area.size.height / 2.0f - titleSize.width / 2.0f, 0.0f, titleSize.width, titleSize.height),
        style);
    canvas.RestoreState();
}

void CGraphWidget::paintEvent(QPaintEvent*)
{
    // Has to come before the image test, because a new layout drops the image.
    if (mLayoutDirty)
        UpdateLayout();
    const qreal ratio = devicePixelRatioF();
    if (mPlotImage.isNull() || mPlotImage.devicePixelRatio() != ratio)
        RebuildPlot(ratio);

    QPainter painter(this);
    CCanvasQt canvas(&painter, true);
    if (mPlotArea.size.width > 0.0f && mPlotArea.size.height > 0.0f)
        canvas.DrawQImage(mPlotImage, mPlotArea);
    canvas.SetAntiAlias(true);
    DrawMarker(canvas);
    DrawHorizontalAxis(canvas);
    DrawVerticalAxis(canvas);
}

void CGraphWidget::resizeEvent(QResizeEvent* event)
{
    CWidget::resizeEvent(event);
    // Only marks the layout, so several resizes before the next paint cost one rebuild.
    mLayoutDirty = true;
}

void CGraphWidget::mouseMoveEvent(QMouseEvent* event)
{
    // A move can arrive after a resize but before the paint, when the plot area would still be the
    // old one.
    if (mLayoutDirty)
        UpdateLayout();
    const QPointF at = event->position();
    const NRectangle& plot = mPlotArea;
    int32_t index = -1;
    if (mStyle.markerWidth > 0.0f && IsPlottable() && plot.size.width > 0.0f && plot.size.height > 0.0f &&
        at.x() >= plot.origin.x && at.x() < plot.origin.x + plot.size.width && at.y() >= plot.origin.y &&
        at.y() < plot.origin.y + plot.size.height)
    {
        const double n = double(mValues.size());
        // Truncates to the sample at or left of the pointer: with 5 samples and a plot 200 wide,
        // 120 gives 4 * 120 / 200 = 2.4, so index 2.
        index = int32_t((n - 1.0) * (at.x() - plot.origin.x) / plot.size.width);
    }
    SetHoverIndex(index);
    CWidget::mouseMoveEvent(event);
}

void CGraphWidget::leaveEvent(QEvent* event)
{
    SetHoverIndex(-1);
    CWidget::leaveEvent(event);
}

// An unchanged index returns early, so listeners hear of changes only. The cursor is switched just
// on entering or leaving the plot, not between samples. The index is stored before the broadcast,
// so a listener calling GetHoverIndex reads the new value.
void CGraphWidget::SetHoverIndex(int32_t index)
{
    if (index == mHoverIndex)
        return;
    const int32_t previous = mHoverIndex;
    mHoverIndex = index;
    if (previous == -1)
        setCursor(mHoverCursor);
    else if (index == -1)
        unsetCursor();
    update();
    BroadcastMessage(kMsgGraphHover, &mHoverIndex);
}
