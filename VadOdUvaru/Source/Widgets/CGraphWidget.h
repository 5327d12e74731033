// A series of values plotted as a filled curve, with a horizontal axis below
// and a vertical axis to the left, each with ticks, tick labels and a title.
// The plot (background, area, curve, reference line, gloss) is cached in an
// image rebuilt only when the data, the style, the size or the device pixel
// ratio change; the axes and the hover marker are drawn over it at every
// paint. The sample under the mouse goes to listeners as 'ghvr'.
#pragma once

#include "CCanvasTextStyle.h"
#include "CGraphAxis.h"
#include "CGraphStyle.h"
#include "CWidget.h"
#include "NBroadcaster.h"
#include "NRectangle.h"
#include "NSize.h"

#include <QCursor>
#include <QImage>

#include <cstdint>
#include <vector>

class CCanvas;

// Broadcast with a pointer to the new hover index (int32_t, -1 for none).
inline constexpr NBroadcastMsg kMsgGraphHover = 'ghvr';

class CGraphWidget : public CWidget, public NBroadcaster
{
    Q_OBJECT

public:
    explicit CGraphWidget(QWidget* parent = nullptr);
    ~CGraphWidget() override;

    // Each value is a sample's height as a fraction of the plot height, in
    // order along the horizontal axis. Setting clears the hover index
    // without a broadcast.
    std::vector<float> GetValues() const { return mValues; }
    void SetValues(const std::vector<float>& values);

    // Ticks whose position lies outside 0 to 1 are not drawn.
    CGraphAxis GetHorizontalAxis() const { return mHorizontalAxis; }
    void SetHorizontalAxis(const CGraphAxis& axis);
    CGraphAxis GetVerticalAxis() const { return mVerticalAxis; }
    void SetVerticalAxis(const CGraphAxis& axis);

    // Mouse tracking is on exactly when the style's marker width is above 0.
    CGraphStyle GetGraph() const { return mStyle; }
    void SetGraph(const CGraphStyle& style);

    // Height of the dashed reference line, a fraction of the plot height
    // (0 draws none).
    float GetReferenceLevel() const { return mReferenceLevel; }
    void SetReferenceLevel(float level);

    int32_t GetHoverIndex() const { return mHoverIndex; }

    // In widget coordinates, valid once the widget has been laid out by a
    // paint.
    NRectangle GetPlotArea() const { return mPlotArea; }

    QSize sizeHint() const override;

    // The curve through a plot of the size, one point per pixel column with
    // a first point at x 0 and a last at the width; empty for fewer than 3
    // values or any value that is not a finite number.
    static std::vector<NPoint> GetCurvePoints(const std::vector<float>& values, int32_t width,
                                              int32_t height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void MeasureTexts();
    void UpdateLayout();
    void RebuildPlot(qreal pixelRatio);
    void DrawMarker(CCanvas& canvas);
    // Saves the canvas state and sets the axis lines and text up; the text
    // style of the labels.
    CCanvasTextStyle BeginAxis(CCanvas& canvas, const NColor& textColor, CCanvasAlignment alignment) const;
    void DrawHorizontalAxis(CCanvas& canvas);
    void DrawVerticalAxis(CCanvas& canvas);
    void SetHoverIndex(int32_t index);
    bool IsPlottable() const;

    CGraphAxis mHorizontalAxis;
    CGraphAxis mVerticalAxis;
    float mReferenceLevel = 0.0f;
    std::vector<float> mValues;
    CGraphStyle mStyle;
    int32_t mHoverIndex = -1;
    QCursor mHoverCursor;
    bool mLayoutDirty = true;
    QImage mPlotImage;
    NRectangle mPlotArea;
    NRectangle mHorizontalArea;
    NRectangle mVerticalArea;
    NSize mHorizontalTitleSize;
    NSize mHorizontalLabelSize;
    NSize mVerticalTitleSize;
    NSize mVerticalLabelSize;
};
