// The spinning indicator: its timer follows visibility, and the spokes.
#include "CProgressIndicator.h"
#include "NMainLoop.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

TEST(CProgressIndicator, TimerRunsOnlyWhileShownAnimatingAndNotStopped)
{
    GetTestApplication();
    CProgressIndicator indicator;
    EXPECT_EQ(indicator.sizeHint(), QSize(16, 16));
    // An interval of 0 means that no timer is running; the indicator has not been shown yet.
    EXPECT_EQ(indicator.GetTimerInterval(), 0.0);
    indicator.show();
    EXPECT_DOUBLE_EQ(indicator.GetTimerInterval(), 1.0 / 24.0);
    indicator.SetStopped(true);
    EXPECT_EQ(indicator.GetTimerInterval(), 0.0);
    indicator.SetStopped(false);
    indicator.SetAnimating(false);
    EXPECT_EQ(indicator.GetTimerInterval(), 0.0);
    indicator.SetAnimating(true);
    EXPECT_DOUBLE_EQ(indicator.GetTimerInterval(), 1.0 / 24.0);

    // The timer turns it.
    const float before = indicator.GetPhase();
    // Pumps the main loop until a tick changes the phase, giving up after 5 seconds.
    EXPECT_TRUE(NMainLoop::RunUntil([&] { return indicator.GetPhase() != before; }, 5.0));
    indicator.hide();
    EXPECT_EQ(indicator.GetTimerInterval(), 0.0);
}

TEST(CProgressIndicator, PhaseStepsByATwelfthAndWraps)
{
    GetTestApplication();
    CProgressIndicator indicator;
    // 0.95 + 1/12 is about 1.033, past the end of the turn. The phase restarts at exactly 0 and
    // does not carry the 0.033 over, so the next tick gives 1/12.
    indicator.SetPhase(0.95f);
    indicator.Tick();
    EXPECT_EQ(indicator.GetPhase(), 0.0f);
    indicator.Tick();
    EXPECT_FLOAT_EQ(indicator.GetPhase(), 1.0f / 12.0f);
    indicator.SetStopped(true);
    indicator.Tick();
    EXPECT_FLOAT_EQ(indicator.GetPhase(), 1.0f / 12.0f);
}

TEST(CProgressIndicator, DrawsTheDarkestSpokeDownAtPhaseZero)
{
    GetTestApplication();
    CProgressIndicator indicator;
    indicator.resize(32, 32);
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Passing DrawChildren alone leaves out the window background, so the alpha read below comes
    // from the spokes only.
    indicator.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Rotated by 180 degrees, the first spoke points up from the centre.
    const int up = qAlpha(image.pixel(16, 16 - 12));
    const int down = qAlpha(image.pixel(16, 16 + 12));
    EXPECT_GT(up, 200);
    EXPECT_GT(up, down);
    EXPECT_EQ(qAlpha(image.pixel(16, 16)), 0);

    indicator.SetStopped(true);
    image.fill(Qt::transparent);
    indicator.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // This is the pixel probed as "up" above (16 - 12 = 4); once stopped, nothing is painted
    // there.
    EXPECT_EQ(qAlpha(image.pixel(16, 4)), 0);
}
