/*
 * Renders the compass widget off screen and probes single pixels to find where the red needle
 * points and how the dial looks when disabled. Each test needs the Qt application before it makes
 * a widget. Whole images are compared where two states must look identical.
 */
#include "CWidgetCompass.h"
#include "QtTestApplication.h"

#include <QImage>
#include <gtest/gtest.h>

namespace
{
constexpr int kSize = 96;

// The compass drawn on a transparent image, nothing behind it.
QImage Render(CWidgetCompass& compass)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. The clear fill also lets the tests read the widget's
    // own alpha.
    image.fill(Qt::transparent);
    // Empty flags leave out the window background that render draws by default, which would hide
    // the transparency.
    compass.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The needle's north half is red.
bool IsRed(const QImage& image, int x, int y)
{
    const QColor colour = image.pixelColor(x, y);
    return colour.alpha() > 200 && colour.red() > 170 && colour.green() < 90 && colour.blue() < 90;
}
} // namespace

TEST(CWidgetCompass, NeedleTurnsClockwiseWithTheHeading)
{
    GetTestApplication();
    CWidgetCompass compass;
    compass.resize(kSize, kSize);
    EXPECT_EQ(compass.GetHeading(), 0.0);

    // Where the red tip lies for each heading: up, right, down, left.
    struct Case
    {
        double heading;
        int x;
        int y;
    } cases[] = {{0, 48, 24}, {90, 72, 48}, {180, 48, 72}, {-90, 24, 48}, {450, 72, 48}, {270, 24, 48}};
    // Four points, each 24 pixels from the centre (48, 48). All are probed for every heading, so a
    // needle that is red in two places fails as well.
    const QPoint probes[] = {{48, 24}, {72, 48}, {48, 72}, {24, 48}};
    for (const Case& c : cases)
    {
        compass.SetHeading(c.heading);
        // The heading is kept as given, not brought into 0 to 360: 450 reads back as 450 yet draws
        // like 450 - 360 = 90.
        EXPECT_EQ(compass.GetHeading(), c.heading);
        const QImage image = Render(compass);
        for (const QPoint& probe : probes)
            EXPECT_EQ(IsRed(image, probe.x(), probe.y()), probe == QPoint(c.x, c.y))
                << c.heading << " at " << probe.x() << "," << probe.y();
    }

    compass.SetHeading(90);
    const QImage quarter = Render(compass);
    compass.SetHeading(450);
    EXPECT_EQ(Render(compass), quarter);
    compass.SetHeading(450);
    EXPECT_EQ(Render(compass), quarter);
}

TEST(CWidgetCompass, DisabledShowsAFadedDialWithoutNeedle)
{
    GetTestApplication();
    CWidgetCompass compass;
    compass.resize(kSize, kSize);
    compass.SetHeading(0);
    const QImage enabled = Render(compass);
    // A point of the dial's rim, clear of the needle.
    const QPoint rim(48, 3);
    // The rim must be opaque when enabled, as the faded value of about 128 below is half of this
    // 255.
    ASSERT_EQ(enabled.pixelColor(rim).alpha(), 255);

    compass.setEnabled(false);
    const QImage disabled = Render(compass);
    EXPECT_FALSE(IsRed(disabled, 48, 24));
    EXPECT_NEAR(disabled.pixelColor(rim).alpha(), 128, 2);
    // pixelColor returns colour without the alpha multiplied in, so fading must leave the red
    // value as it was.
    EXPECT_NEAR(disabled.pixelColor(rim).red(), enabled.pixelColor(rim).red(), 3);

    compass.setEnabled(true);
    EXPECT_EQ(Render(compass), enabled);
}
