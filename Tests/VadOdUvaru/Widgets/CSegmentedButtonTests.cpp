// The segmented control's selection rules, rebuilds and styles.
#include "CSegmentButton.h"
#include "CSegmentedButton.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace
{
using Changes = std::vector<std::pair<NIndex, NIndex>>;

// Collects each SelectionChanged as a (from, to) pair. It hears only what happens after its
// construction, so a test sets up its starting state first and then creates the recorder.
struct Recorder
{
    explicit Recorder(CSegmentedButton& control)
    {
        // The lambda captures this, so a Recorder has to stay where it was built. Naming context
        // as the receiver makes Qt drop the connection when that member is destroyed.
        QObject::connect(&control, &CSegmentedButton::SelectionChanged, &context,
                         [this](NIndex from, NIndex to) { changes.emplace_back(from, to); });
    }
    QObject context; // the connection ends with the recorder
    Changes changes;
};

// Reads the check marks of the real buttons, which could differ from what GetSelection reports;
// the tests compare both.
std::vector<bool> Checked(const CSegmentedButton& control)
{
    std::vector<bool> checked;
    for (NIndex i = 0; i < control.GetSegmentCount(); ++i)
        checked.push_back(control.GetSegmentButton(i)->isChecked());
    return checked;
}
} // namespace

TEST(CSegmentedButton, ClicksSelectAndReselectionFollowsTheFlag)
{
    GetTestApplication();
    CSegmentedButton control;
    control.SetSegmentTitles({NString("One"), NString("Two"), NString("Three")});
    control.show();
    Recorder recorder(control);

    QTest::mouseClick(control.GetSegmentButton(1), Qt::LeftButton);
    QTest::mouseClick(control.GetSegmentButton(1), Qt::LeftButton);
    QTest::mouseClick(control.GetSegmentButton(2), Qt::LeftButton);
    // Three clicks give two changes. The first goes from -1, no selection, to 1; the second hits
    // the selected segment and is dropped under the default setting; the third goes from 1 to 2.
    EXPECT_EQ(recorder.changes, (Changes{{-1, 1}, {1, 2}}));
    EXPECT_EQ(Checked(control), (std::vector<bool>{false, false, true}));

    control.SetIgnoreReselection(false);
    recorder.changes.clear();
    // With the flag off, a click on the selected segment is reported with the same index on both
    // sides, (2, 2).
    QTest::mouseClick(control.GetSegmentButton(2), Qt::LeftButton);
    EXPECT_EQ(recorder.changes, (Changes{{2, 2}}));
    // A click never unchecks the selected segment by itself.
    EXPECT_EQ(Checked(control), (std::vector<bool>{false, false, true}));
}

TEST(CSegmentedButton, RebuildKeepsASelectionThatStillExistsChecked)
{
    GetTestApplication();
    struct Case
    {
        NIndex selection;
        NIndex kept;
        Changes changes;
    };
    // Three segments shrink to two in every case. Selection 1 still exists and stays without a
    // signal; selection 2 has lost its segment, so it becomes -1 and reports (2, -1); -1 had
    // nothing to lose.
    const Case cases[] = {{1, 1, {}}, {2, -1, {{2, -1}}}, {-1, -1, {}}};
    for (const Case& c : cases)
    {
        CSegmentedButton control;
        control.SetSegmentTitles({NString("A"), NString("B"), NString("C")});
        control.SetSelection(c.selection);
        // Created after SetSelection, so the changes list holds what the rebuild reports and not
        // the initial selection.
        Recorder recorder(control);
        control.SetSegmentTitles({NString("A"), NString("B")});
        EXPECT_EQ(control.GetSelection(), c.kept) << c.selection;
        EXPECT_EQ(recorder.changes, c.changes) << c.selection;
        // With nothing kept, both entries stay false. The test on c.kept also stops -1 from being
        // turned into a huge size_t index.
        std::vector<bool> expected(2, false);
        if (c.kept >= 0)
            expected[size_t(c.kept)] = true;
        EXPECT_EQ(Checked(control), expected) << c.selection;
    }

    // A style change rebuilds too, and the selection stays checked.
    CSegmentedButton control;
    control.SetSegmentTitles({NString("A"), NString("B")});
    control.SetSelection(0);
    control.SetSegmentStyle(7);
    EXPECT_EQ(control.GetSegmentStyle(), kCSegmentStyleFlat);
    EXPECT_EQ(Checked(control), (std::vector<bool>{true, false}));
}

TEST(CSegmentedButton, EnablingOutsideTheSegmentsIsHarmless)
{
    GetTestApplication();
    CSegmentedButton control;
    control.SetSegmentTitles({NString("A"), NString("B")});
    control.SetSegmentEnabled(1, false);
    // Valid indexes are 0 and 1, so -1 and 5 fall on either side of the range. Both calls must
    // leave the two real segments as they were, and asking about -1 answers false.
    control.SetSegmentEnabled(-1, false);
    control.SetSegmentEnabled(5, false);
    EXPECT_TRUE(control.IsSegmentEnabled(0));
    EXPECT_FALSE(control.IsSegmentEnabled(1));
    EXPECT_FALSE(control.IsSegmentEnabled(-1));

    CImage image(16, 12, 0, kCImageFormatRGBA32);
    // Three images replace two titles, so the segment count follows the new list, and the segment
    // size becomes the 16 by 12 of the image.
    control.SetSegmentImages({image, image, image});
    EXPECT_EQ(control.GetSegmentCount(), 3);
    EXPECT_EQ(control.GetSegmentSize(), QSize(16, 12));
    EXPECT_FALSE(control.GetSegmentButton(0)->icon().isNull());
}
