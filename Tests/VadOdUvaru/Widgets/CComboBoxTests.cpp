// Combo box values and selection by value.
#include "CComboBox.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

TEST(CComboBox, ValuesOfEntriesAndTheCurrentOne)
{
    GetTestApplication();
    CComboBox combo;
    EXPECT_TRUE(combo.IsEmpty());
    // With nothing selected, the argument comes back as the default.
    EXPECT_EQ(combo.GetSelectedTag(7), 7);
    EXPECT_EQ(combo.GetItemValueDouble(), 0.0);
    EXPECT_EQ(combo.GetSelectedString(), NString());
    EXPECT_EQ(combo.cursor().shape(), Qt::PointingHandCursor);

    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    combo.AddItem(NString("Metres"), QVariant(qlonglong(1)));
    // A separator takes up an index of its own, so "Feet" is entry 2 and the count is 4.
    combo.AddSeparator();
    combo.AddIconItem(icon, NString("Feet"), QVariant(2.25));
    combo.AddItem(NString("Named"), QVariant(QStringLiteral("mi")));
    EXPECT_EQ(combo.count(), 4);
    EXPECT_FALSE(combo.itemIcon(2).isNull());

    struct Case
    {
        int index;
        int64_t integer;
        double real;
        const char* text;
    };
    // The 2.25 entry reads as 2 when asked for an integer, and the text "mi" as 0. The separator
    // at 1 and index 9, past the end, both give zero and an empty string.
    const Case cases[] = {
        {0, 1, 1.0, "1"}, {1, 0, 0.0, ""}, {2, 2, 2.25, "2.25"}, {3, 0, 0.0, "mi"}, {9, 0, 0.0, ""}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(combo.GetItemValueInteger(c.index), c.integer) << c.index;
        EXPECT_EQ(combo.GetItemValueDouble(c.index), c.real) << c.index;
        EXPECT_EQ(combo.GetItemValueString(c.index), NString(c.text)) << c.index;
    }
    combo.setCurrentIndex(2);
    EXPECT_EQ(combo.GetSelectedTag(), 2);
    // Without an index, the current entry is read.
    EXPECT_EQ(combo.GetItemValueDouble(), 2.25);
}

TEST(CComboBox, SelectTagMatchesExactlyAndClearsWhenNothingMatches)
{
    GetTestApplication();
    CComboBox combo;
    combo.AddItem(NString("A"), QVariant(QStringLiteral("alpha")));
    combo.AddItem(NString("B"), QVariant(QStringLiteral("beta")));
    combo.AddItem(NString("C"), QVariant(qlonglong(3)));
    EXPECT_TRUE(combo.SelectTag(QStringLiteral("beta")));
    EXPECT_EQ(combo.currentIndex(), 1);
    // The result tells whether the selection changed, not whether a match was found: "beta" is
    // already current, so this is false.
    EXPECT_FALSE(combo.SelectTag(QStringLiteral("beta")));
    // Matching is case-sensitive, so "Alpha" finds nothing and the selection is cleared. That is a
    // change from index 1 to -1, hence true; "gamma" then finds it already cleared and gives
    // false.
    EXPECT_TRUE(combo.SelectTag(QStringLiteral("Alpha")));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_FALSE(combo.SelectTag(QStringLiteral("gamma")));
    EXPECT_TRUE(combo.SelectTag(qlonglong(3)));
    EXPECT_EQ(combo.GetSelectedTag(), 3);
}
