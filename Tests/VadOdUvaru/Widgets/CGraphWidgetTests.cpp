// The graph widget rendered offscreen into images and probed by pixels:
// the curve, the hover index under the mouse and the marker on the curve.
#include "CGraphWidget.h"
#include "NListener.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
class HoverRecorder : public NListener
{
public:
    void DoMessage(NBroadcastMsg message, void* param) override
    {
        if (message == kMsgGraphHover)
            indexes.push_back(*static_cast<int32_t*>(param));
    }
    std::vector<int32_t> indexes;
};

QImage Render(CGraphWidget& graph)
{
    QImage image(graph.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    graph.render(&image);
    return image;
}

void MoveMouse(CGraphWidget& graph, QPointF at)
{
    QMouseEvent event(QEvent::MouseMove, at, graph.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&graph, &event);
}

// A graph of the values in a widget of 320 x 200 with axes on both sides.
struct Graph
{
    explicit Graph(const std::vector<float>& values)
    {
        graph.resize(320, 200);
        CGraphAxis horizontal{"Distance", {{0.0f, "0 km"}, {0.5f, "5 km"}, {1.0f, "10 km"}}, 0.0f};
        CGraphAxis vertical{"Elevation", {{0.0f, "0 m"}, {1.0f, "100 m"}}, 0.0f};
        graph.SetHorizontalAxis(horizontal);
        graph.SetVerticalAxis(vertical);
        graph.SetValues(values);
        graph.AddListener(&hover);
        image = Render(graph);
    }
    QApplication& application = GetTestApplication();
    CGraphWidget graph;
    HoverRecorder hover;
    QImage image;
};

std::vector<float> Hill(int n)
{
    std::vector<float> values;
    for (int i = 0; i < n; i++)
        values.push_back(0.2f + 0.6f * std::sin(3.14159f * float(i) / float(n - 1)));
    return values;
}

int Difference(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}
} // namespace

TEST(CGraphWidget, CurveSplitsTheAreaFillFromTheBackground)
{
    Graph g(Hill(11));
    const NRectangle plot = g.graph.GetPlotArea();
    ASSERT_GT(plot.size.width, 100.0f);
    ASSERT_GT(plot.size.height, 60.0f);
    if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
        g.image.save(QString::fromUtf8(folder) + "/GraphWidget-hill.png");

    // At the middle column the hill stands at 0.8 of the plot height: above
    // it the light background, below it the area gradient, darker near the
    // bottom.
    const int x = int(plot.origin.x + plot.size.width / 2.0f);
    const float bottom = plot.origin.y + plot.size.height;
    const QRgb above = g.image.pixel(x, int(bottom - 0.95f * plot.size.height));
    const QRgb below = g.image.pixel(x, int(bottom - 0.1f * plot.size.height));
    EXPECT_GT(qBlue(above), qRed(above) + 8) << std::hex << above; // the bluish background
    EXPECT_LT(qGray(below), qGray(above) - 60) << std::hex << below;
    EXPECT_LT(std::abs(qRed(below) - qBlue(below)), 12) << std::hex << below; // grey area

    // Down from the top, the first dark pixel of that column is the curve
    // line (grey 0.3), near 0.8.
    int curveY = -1;
    for (int y = int(plot.origin.y); y < int(bottom) && curveY < 0; y++)
        if (qGray(g.image.pixel(x, y)) < 150)
            curveY = y;
    EXPECT_NEAR(float(curveY), bottom - 0.8f * plot.size.height, 2.0f);

    // The axis lines lie along the plot's left and bottom edges.
    auto darkestNear = [&](int px, int py, bool across)
    {
        int darkest = 255;
        for (int d = -1; d <= 1; d++)
            darkest = std::min(darkest, qGray(g.image.pixel(across ? px + d : px, across ? py : py + d)));
        return darkest;
    };
    EXPECT_LT(darkestNear(int(plot.origin.x), int(plot.origin.y + 10), true), 90);
    EXPECT_LT(darkestNear(x, int(bottom), false), 90);
}

TEST(CGraphWidget, HoverIndexFollowsTheMouseAcrossThePlot)
{
    Graph g(Hill(11));
    const NRectangle plot = g.graph.GetPlotArea();
    const float left = plot.origin.x, right = plot.origin.x + plot.size.width;
    const float middle = plot.origin.y + plot.size.height / 2.0f;
    struct Case
    {
        float x, y;
        int32_t index;
    };
    const Case cases[] = {
        {left, middle, 0},
        {left + plot.size.width * 0.35f, middle, 3},
        {right - 1.0f, middle, 9}, // the last column is n - 2 at most
        {right + 2.0f, middle, -1},
        {left + 20.0f, plot.origin.y - 3.0f, -1},
        {left + plot.size.width / 2.0f, middle, 5},
    };
    std::vector<int32_t> expected;
    for (const Case& c : cases)
    {
        MoveMouse(g.graph, QPointF(c.x, c.y));
        EXPECT_EQ(g.graph.GetHoverIndex(), c.index) << c.x << ", " << c.y;
        if (expected.empty() || expected.back() != c.index)
            expected.push_back(c.index);
    }
    // One message per change; leaving clears it.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&g.graph, &leave);
    expected.push_back(-1);
    EXPECT_EQ(g.hover.indexes, expected);
    // New values clear the index without a message.
    MoveMouse(g.graph, QPointF(left + 5.0f, middle));
    g.graph.SetValues(Hill(5));
    EXPECT_EQ(g.graph.GetHoverIndex(), -1);
    EXPECT_EQ(g.hover.indexes.back(), 0);
}

TEST(CGraphWidget, MarkerSitsOnTheCurvePointOfTheHoveredSample)
{
    // Sample 0 is left out: its vertical line lies under the vertical axis.
    for (int32_t k : {2, 5, 8, 9})
    {
        Graph g(Hill(11));
        const NRectangle plot = g.graph.GetPlotArea();
        const float n = 11.0f;
        // A mouse position whose index is k.
        MoveMouse(g.graph, QPointF(plot.origin.x + plot.size.width * (float(k) + 0.5f) / (n - 1.0f),
                                   plot.origin.y + 10.0f));
        const int32_t index = g.graph.GetHoverIndex();
        ASSERT_EQ(index, k);
        const QImage marked = Render(g.graph);

        // The marker's lines: the column and the row with the most changed
        // pixels.
        std::vector<int> columns(size_t(marked.width())), rows(size_t(marked.height()));
        for (int y = 0; y < marked.height(); y++)
            for (int x = 0; x < marked.width(); x++)
                if (Difference(marked.pixel(x, y), g.image.pixel(x, y)) > 30)
                {
                    columns[size_t(x)]++;
                    rows[size_t(y)]++;
                }
        const int markerX = int(std::max_element(columns.begin(), columns.end()) - columns.begin());
        const int markerY = int(std::max_element(rows.begin(), rows.end()) - rows.begin());

        const int expectedX = int(plot.origin.x + std::floor(plot.size.width * float(index) / (n - 1.0f)));
        EXPECT_EQ(markerX, expectedX) << "sample " << index;
        // The curve's point in that column, in widget coordinates.
        const std::vector<NPoint> curve =
            CGraphWidget::GetCurvePoints(Hill(11), int32_t(plot.size.width), int32_t(plot.size.height));
        const size_t column = size_t(expectedX - int(plot.origin.x)) + 1;
        ASSERT_LT(column, curve.size());
        EXPECT_NEAR(float(markerY), plot.origin.y + curve[column].y, 1.5f) << "sample " << index;
        // The ring of the marker circle around that point.
        EXPECT_GT(Difference(marked.pixel(markerX, markerY - 2), g.image.pixel(markerX, markerY - 2)), 30);
    }
}

TEST(CGraphWidget, GraphsWithoutACurveDrawOnlyBackgroundAndAxes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    Graph empty({});
    const std::vector<std::vector<float>> cases = {
        {0.5f, 0.5f},
        {nan, nan, nan, nan},
        {0.2f, nan, 0.4f, 0.5f},
        {infinity, 0.5f, -infinity},
    };
    for (const std::vector<float>& values : cases)
    {
        Graph g(values);
        EXPECT_EQ(g.image, empty.image) << values.size() << " values";
        const NRectangle plot = g.graph.GetPlotArea();
        MoveMouse(g.graph, QPointF(plot.origin.x + plot.size.width / 2.0f, plot.origin.y + 10.0f));
        EXPECT_EQ(g.graph.GetHoverIndex(), -1);
        EXPECT_TRUE(g.hover.indexes.empty());
        EXPECT_EQ(Render(g.graph), empty.image);
        EXPECT_TRUE(CGraphWidget::GetCurvePoints(values, 100, 50).empty());
    }
}

TEST(CGraphWidget, MarkerWidthZeroTurnsHoverTrackingOff)
{
    Graph g(Hill(11));
    EXPECT_TRUE(g.graph.hasMouseTracking());
    CGraphStyle style;
    style.markerWidth = 0.0f;
    g.graph.SetGraph(style);
    EXPECT_FALSE(g.graph.hasMouseTracking());
    const NRectangle plot = g.graph.GetPlotArea();
    MoveMouse(g.graph, QPointF(plot.origin.x + 30.0f, plot.origin.y + 10.0f));
    EXPECT_EQ(g.graph.GetHoverIndex(), -1);
    EXPECT_TRUE(g.hover.indexes.empty());
    g.graph.SetGraph(CGraphStyle());
    EXPECT_TRUE(g.graph.hasMouseTracking());
}

TEST(CGraphWidget, CurvePointsInterpolateBetweenSamples)
{
    // Three samples across 4 columns: steps of 0.5 samples.
    const std::vector<NPoint> points = CGraphWidget::GetCurvePoints({0.0f, 1.0f, 0.5f}, 4, 100);
    const std::vector<NPoint> expected = {NPoint(0, 100), NPoint(0, 100), NPoint(1, 50),
                                          NPoint(2, 0),   NPoint(3, 25),  NPoint(4, 25)};
    EXPECT_EQ(points, expected);
}

TEST(CGraphWidget, SizeHintHoldsTheTextsAroundTheMinimumPlot)
{
    GetTestApplication();
    CGraphWidget plain;
    CGraphWidget labelled;
    labelled.SetVerticalAxis(CGraphAxis{"Elevation", {{0.0f, "0 m"}, {1.0f, "1000 m"}}, 0.0f});
    labelled.SetHorizontalAxis(CGraphAxis{"", {{0.5f, "5 km"}}, 0.0f});
    // Labels widen the hint, never below the minimum plot of 40 and the margins.
    EXPECT_GT(plain.sizeHint().width(), 69);
    EXPECT_GT(plain.sizeHint().height(), 69);
    EXPECT_GT(labelled.sizeHint().width(), plain.sizeHint().width() + 20);
    EXPECT_GT(labelled.sizeHint().height(), plain.sizeHint().height());
}

TEST(CGraphWidget, TicksBeyondTheAxisEndsAreLeftOut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Graph plain(Hill(11));
    Graph beyond(Hill(11));
    // Texts no larger than the drawn ones, so the measured sizes and with
    // them the layout stay the same.
    CGraphAxis horizontal = beyond.graph.GetHorizontalAxis();
    horizontal.labels.push_back({1.5f, "5 km"});
    horizontal.labels.push_back({nan, "0 km"});
    CGraphAxis vertical = beyond.graph.GetVerticalAxis();
    vertical.labels.push_back({-0.25f, "0 m"});
    beyond.graph.SetHorizontalAxis(horizontal);
    beyond.graph.SetVerticalAxis(vertical);
    EXPECT_EQ(Render(beyond.graph), plain.image);
    EXPECT_EQ(beyond.graph.GetHorizontalAxis().labels.size(), 5u);
}
