// The progress bar's fraction and busy state.
#include "CProgressBar.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

TEST(CProgressBar, FractionsTruncateAndNegativeIsBusy)
{
    GetTestApplication();
    CProgressBar bar;
    struct Case
    {
        float fraction;
        int value;
        int maximum;
        bool busy;
    };
    // The percentage is truncated, so 0.999 gives 99, and 3.0 is capped at 100. A negative
    // fraction sets the maximum to 0, QProgressBar's busy display, with value -1; the 0.5 row
    // after it shows that the range of 100 comes back.
    const Case cases[] = {{0.999f, 99, 100, false}, {0.0f, 0, 100, false},  {1.0f, 100, 100, false},
                          {-0.5f, -1, 0, true},     {0.5f, 50, 100, false}, {3.0f, 100, 100, false}};
    for (const Case& c : cases)
    {
        bar.SetProgress(c.fraction);
        EXPECT_EQ(bar.value(), c.value) << c.fraction;
        EXPECT_EQ(bar.maximum(), c.maximum) << c.fraction;
        EXPECT_EQ(bar.IsBusy(), c.busy) << c.fraction;
    }
    bar.SetProgress(0.25f);
    EXPECT_FLOAT_EQ(bar.GetProgress(), 0.25f);
    bar.SetProgress(-1.0f);
    EXPECT_FLOAT_EQ(bar.GetProgress(), -1.0f);
}
