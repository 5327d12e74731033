// The message bar's queue and timing, run fifty times faster than shown to
// the user, and its painting. The framework's timers run on the main loop's
// manual clock, which moves one millisecond per turn of the loop, so the
// times measured do not depend on the machine's load.
#include "CMessageBar.h"
#include "NMainLoop.h"
#include "NTimeUtilities.h"
#include "QtConversions.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double kScale = 0.02;
// One turn of the loop on the manual clock.
constexpr double kTurn = 0.001;
constexpr double kSampling = 1.5 * kTurn;

struct Step
{
    int32_t state;
    std::string text;
    double time;
};

class CMessageBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetTestApplication();
        CMessageBar::SetTimeScale(kScale);
        mBar = std::make_unique<CMessageBar>();
        mBar->resize(400, 26);
        NMainLoop::SetManualClock(5000.0);
    }
    void TearDown() override
    {
        NMainLoop::ClearManualClock();
        CMessageBar::SetTimeScale(1.0);
    }

    // Serves Qt's events (the animations run in real time) and the
    // framework's timers until done() or the real time-out, noting every
    // change of state.
    bool RunUntil(const std::function<bool()>& done, int timeoutMS = 10000)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done())
        {
            if (elapsed.elapsed() > timeoutMS)
                return false;
            QApplication::processEvents();
            Note();
            NMainLoop::AdvanceClock(kTurn);
            NMainLoop::PumpOnce(0.0);
            Note();
        }
        return true;
    }

    void Note()
    {
        if (!mSteps.empty() && mSteps.back().state == mBar->GetState())
            return;
        mSteps.push_back({mBar->GetState(), mBar->GetCurrentText().GetUTF8(), NTimeUtilities::GetUpTime()});
    }

    std::unique_ptr<CMessageBar> mBar;
    std::vector<Step> mSteps;
};
} // namespace

TEST_F(CMessageBarTest, ThreeMessagesFollowInOrderWithGaps)
{
    mBar->ShowMessage("first", 0);
    mBar->ShowMessage("second", 1);
    mBar->ShowMessage("third", 2);
    Note();
    ASSERT_TRUE(RunUntil(
        [this] { return mBar->GetState() == CMessageBar::kStateHidden && mBar->GetQueueSize() == 0; }));

    // Each message: showing, shown, hiding, hidden.
    const char* texts[] = {"first", "second", "third"};
    ASSERT_EQ(mSteps.size(), 12u);
    for (size_t i = 0; i < 12; ++i)
    {
        const int32_t expected[] = {CMessageBar::kStateShowing, CMessageBar::kStateShown,
                                    CMessageBar::kStateHiding, CMessageBar::kStateHidden};
        EXPECT_EQ(mSteps[i].state, expected[i % 4]) << i;
        if (mSteps[i].state != CMessageBar::kStateHidden)
        {
            EXPECT_EQ(mSteps[i].text, texts[i / 4]) << i;
        }
    }
    for (size_t m = 0; m < 3; ++m)
    {
        const double shown = mSteps[4 * m + 2].time - mSteps[4 * m + 1].time;
        EXPECT_GE(shown, CMessageBar::kShownTime * kScale - kSampling) << texts[m];
        if (m > 0)
        {
            const double gap = mSteps[4 * m].time - mSteps[4 * m - 1].time;
            EXPECT_GE(gap, CMessageBar::kGapTime * kScale - kSampling) << texts[m];
            EXPECT_LT(gap, CMessageBar::kShownTime * kScale) << texts[m];
        }
    }
}

TEST_F(CMessageBarTest, AMessageQueuedDuringDisplayWaits)
{
    mBar->ShowMessage("current", 0);
    ASSERT_TRUE(RunUntil([this] { return mBar->GetState() == CMessageBar::kStateShown; }));
    EXPECT_FLOAT_EQ(mBar->GetScale(), 1.0f);

    mBar->ShowMessage("waiting", 1);
    EXPECT_EQ(mBar->GetState(), CMessageBar::kStateShown);
    EXPECT_EQ(mBar->GetCurrentText(), NString("current"));
    EXPECT_EQ(mBar->GetQueueSize(), 2);

    ASSERT_TRUE(RunUntil([this] { return mBar->GetState() == CMessageBar::kStateHidden; }));
    EXPECT_EQ(mBar->GetCurrentText(), NString("waiting"));
    ASSERT_TRUE(RunUntil([this] { return mBar->GetState() == CMessageBar::kStateShown; }));
    EXPECT_EQ(mBar->GetCurrentText(), NString("waiting"));
}

TEST_F(CMessageBarTest, KindsPaintTheirBandAndLongTextsStayInside)
{
    struct Case
    {
        int32_t kind;
        int dominant; // 0 red, 1 green, 2 blue
    };
    const std::string longText(3000, 'W');
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 0}})
    {
        CMessageBar bar;
        bar.resize(300, 26);
        bar.ShowMessage(NString(longText.c_str()), c.kind);
        ASSERT_TRUE(RunUntil([&bar] { return bar.GetState() == CMessageBar::kStateShown; }));
        const QImage image = bar.grab().toImage();
        ASSERT_EQ(image.width(), 300);
        // The band fills the bar; the text keeps off both ends.
        for (int x : {2, 297})
        {
            const QColor pixel = image.pixelColor(x, 13);
            const int channels[] = {pixel.red(), pixel.green(), pixel.blue()};
            for (int other = 0; other < 3; ++other)
                if (other != c.dominant)
                {
                    EXPECT_GT(channels[c.dominant], channels[other] + 60) << "kind " << c.kind << " x " << x;
                }
        }
        QImage middle = image.copy(20, 0, 260, 26);
        bool white = false;
        for (int y = 0; y < middle.height() && !white; ++y)
            for (int x = 0; x < middle.width() && !white; ++x)
                white = middle.pixelColor(x, y).lightness() > 240;
        EXPECT_TRUE(white) << "the text is drawn";
    }
}
