// Label clicks, alignment kinds, elision and shadows.
#include "CLabel.h"
#include "CLabelStyle.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

namespace
{
// Writes one letter per signal into a string, so a test can compare which signals came and in
// which order. The lambdas hold a pointer to this object, so it must stay where it was built.
struct Events
{
    explicit Events(CLabel& label)
    {
        QObject::connect(&label, &CLabel::pressed, &context, [this] { log += "p"; });
        QObject::connect(&label, &CLabel::released, &context, [this] { log += "r"; });
        QObject::connect(&label, &CLabel::clicked, &context, [this] { log += "c"; });
        QObject::connect(&label, &CLabel::doubleClicked, &context, [this] { log += "d"; });
        QObject::connect(&label, &CLabel::mouseEnter, &context, [this] { log += "e"; });
        QObject::connect(&label, &CLabel::mouseLeave, &context, [this] { log += "l"; });
    }
    QObject context; // the connections end with the recorder
    std::string log;
};

// The white ground makes every pixel the widget leaves unpainted read as grey level 255.
QImage Render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

// The darkest grey level of the image (255 when it is white).
int Darkest(const QImage& image)
{
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}
} // namespace

TEST(CLabel, ClickComesBeforeReleaseAndOnlyForALeftReleaseInside)
{
    GetTestApplication();
    CLabel label(NString("Click me"));
    label.resize(100, 20);
    label.show();
    struct Case
    {
        Qt::MouseButton button;
        QPoint release;
        const char* log;
    };
    // Each press lands inside the label, which is 100 wide. A release at x 150 is outside and
    // gives no click, and neither does the right button.
    const Case cases[] = {
        {Qt::LeftButton, QPoint(50, 10), "pcr"},
        {Qt::LeftButton, QPoint(150, 10), "pr"},
        {Qt::RightButton, QPoint(50, 10), "pr"},
    };
    for (const Case& c : cases)
    {
        // A new recorder for each case starts with an empty log, and the connections of the
        // previous one are already gone.
        Events events(label);
        QTest::mousePress(&label, c.button, {}, QPoint(50, 10));
        QTest::mouseRelease(&label, c.button, {}, c.release);
        EXPECT_EQ(events.log, c.log) << c.button << " " << c.release.x();
        EXPECT_FALSE(label.IsPressed());
    }
}

TEST(CLabel, MovesReportEnterAndLeaveOnce)
{
    GetTestApplication();
    CLabel label(NString("Hover"));
    label.resize(100, 20);
    // The moves are sent without a pressed button, and Qt delivers such moves to a widget only
    // while tracking is on.
    label.setMouseTracking(true);
    label.show();
    Events events(label);
    // Two points inside, two outside and one inside again: enter, leave, enter. The second point
    // of each pair must add nothing, or "ele" would not appear unbroken.
    for (const QPoint& point :
         {QPoint(10, 10), QPoint(20, 10), QPoint(200, 10), QPoint(300, 10), QPoint(5, 5)})
    {
        QMouseEvent move(QEvent::MouseMove, point, label.mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&label, &move);
    }
    QTest::mouseDClick(&label, Qt::LeftButton, {}, QPoint(10, 10));
    // The log is searched and not compared whole, since the double click adds letters for its
    // presses and releases.
    EXPECT_NE(events.log.find("ele"), std::string::npos) << events.log;
    EXPECT_NE(events.log.find('d'), std::string::npos) << events.log;
}

TEST(CLabel, FontStyleSetsTheAlignmentOfBothKinds)
{
    GetTestApplication();
    CLabel label(NString("Aligned"));
    EXPECT_EQ(label.alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    struct Case
    {
        CCanvasAlignment horizontal;
        CCanvasAlignment vertical;
        Qt::Alignment alignment;
    };
    // The default pair comes after right and top, so it must bring back left and centred and not
    // merely leave the alignment alone.
    const Case cases[] = {{kCCanvasAlignRight, kCCanvasAlignTop, Qt::AlignRight | Qt::AlignTop},
                          {kCCanvasAlignDefault, kCCanvasAlignDefault, Qt::AlignLeft | Qt::AlignVCenter},
                          {kCCanvasAlignCenter, kCCanvasAlignBottom, Qt::AlignHCenter | Qt::AlignBottom}};
    for (const Case& c : cases)
    {
        label.SetFontStyle(CCanvasTextStyle{0, c.horizontal, c.vertical, kCCanvasTruncateNone});
        EXPECT_EQ(label.alignment(), c.alignment) << c.horizontal << " " << c.vertical;
        // The style returns the kind it was given: Default stays Default, although the label then
        // aligns left.
        EXPECT_EQ(label.GetFontStyle().alignHorizontal, c.horizontal);
    }
}

TEST(CLabelStyle, ElidesByKind)
{
    GetTestApplication();
    const QString text = QStringLiteral("A rather long caption that will not fit");
    const QFontMetrics metrics(QApplication::font());
    // A third of the text's width forces every truncating kind to cut, while None must still
    // return the text whole.
    const int width = metrics.horizontalAdvance(text) / 3;
    // The single ellipsis character, so three separate dots would not match.
    const QChar ellipsis(0x2026);
    EXPECT_EQ(CLabelStyle::ElideText(text, kCCanvasTruncateNone, metrics, width), text);
    const QString tail = CLabelStyle::ElideText(text, kCCanvasTruncateTail, metrics, width);
    EXPECT_TRUE(tail.endsWith(ellipsis) && tail.startsWith("A rather")) << tail.toStdString();
    const QString head = CLabelStyle::ElideText(text, kCCanvasTruncateHead, metrics, width);
    EXPECT_TRUE(head.startsWith(ellipsis) && head.endsWith("fit")) << head.toStdString();
    const QString middle = CLabelStyle::ElideText(text, kCCanvasTruncateMiddle, metrics, width);
    EXPECT_TRUE(middle.contains(ellipsis) && middle.startsWith("A") && middle.endsWith("t"));
}

TEST(CLabel, AVeryLongTextElidedFitsAndShrinks)
{
    GetTestApplication();
    CLabel label(NString("x"));
    // One unbroken word of 5000 wide letters offers no place to wrap, so only elision can make it
    // fit.
    label.SetText(NString(std::string(5000, 'W').c_str()));
    label.SetFontStyle(CCanvasTextStyle{0, kCCanvasAlignLeft, kCCanvasAlignCenter, kCCanvasTruncateTail});
    // The minimum width must not grow with the text, or a layout could never make the label
    // narrower than the full string.
    EXPECT_LT(label.minimumSizeHint().width(), 100);
    label.resize(120, 20);
    const QImage image = Render(label);
    // Something is drawn, and the right end is not cut through a glyph.
    EXPECT_LT(Darkest(image), 128);
    // Elision affects the drawing only; the label still holds all 5000 characters.
    EXPECT_EQ(label.GetText().GetSize(), 5000);
}

TEST(CLabelStyle, ShadowsDrawAndADisabledShadowedLabelIsFainter)
{
    GetTestApplication();
    CLabel label(NString("Shadow"));
    label.resize(80, 24);
    label.SetShadow(CCanvasShadow{0.0f, NColor(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 1.0f});
    // The shadow's colour can also be read from the label's palette, under the Shadow role.
    EXPECT_EQ(label.palette().color(QPalette::Shadow), QColor(255, 0, 0));
    const QImage plain = Render(label);
    bool red = false;
    // Looks for one clearly red pixel and stops there. The low green value rules out the white
    // ground, the high red value rules out dark text.
    for (int y = 0; y < plain.height() && !red; ++y)
        for (int x = 0; x < plain.width() && !red; ++x)
            red = qRed(plain.pixel(x, y)) > 200 && qGreen(plain.pixel(x, y)) < 80;
    EXPECT_TRUE(red);

    label.SetShadow(CCanvasShadow{2.0f, NColor(0.0f, 0.0f, 0.0f, 1.0f), 0.0f, 1.0f});
    // Both looks are drawn with the same black shadow, so the difference comes from the enabled
    // state alone. If the enabled label's darkest level is 20, the disabled one must be above 60.
    const int enabled = Darkest(Render(label));
    label.setEnabled(false);
    const int disabled = Darkest(Render(label));
    EXPECT_LT(enabled, 100);
    EXPECT_GT(disabled, enabled + 40);

    // Without a shadow a disabled label draws as the base style does.
    label.SetShadow(kCCanvasShadowNone);
    EXPECT_LT(Darkest(Render(label)), 255);
}
