/*
 * Checks the font, text colour, alignment and shadow that CAppTheme gives a header label for each
 * known kind and for two kinds outside the range.
 */
#include "AppTestSupport.h"
#include "CAppTheme.h"
#include "CLabel.h"

#include <gtest/gtest.h>
#include <memory>

TEST(CAppTheme, HeaderLabelStyleByKind)
{
    // Qt needs its application object before the first widget is constructed.
    GetTestApplication();
    // Even kinds from 0 to 3 use font kind 4 and odd ones 2. The unknown kinds 7 and -1 get font
    // kind 4 and pure red.
    struct Case
    {
        int32_t kind;
        int32_t fontKind;
        QColor color;
    } cases[] = {
        {0, 4, QColor::fromRgbF(0.98f, 0.98f, 0.98f)},
        {1, 2, QColor::fromRgbF(0.98f, 0.98f, 0.98f)},
        {2, 4, QColor::fromRgbF(0.98f, 0.98f, 0.98f)},
        {3, 2, QColor::fromRgbF(0.98f, 0.98f, 0.98f)},
        {7, 4, QColor(255, 0, 0)},
        {-1, 4, QColor(255, 0, 0)},
    };
    QWidget parent;
    for (const Case& c : cases)
    {
        CLabel* label = CAppTheme::Instance()->CreateHeaderLabel(&parent, c.kind, kCCanvasAlignRight);
        EXPECT_EQ(label->parentWidget(), &parent);
        EXPECT_EQ(label->GetFontStyle().fontKind, c.fontKind) << c.kind;
        EXPECT_EQ(label->GetFontStyle().alignHorizontal, kCCanvasAlignRight);
        EXPECT_EQ(label->GetFontStyle().alignVertical, kCCanvasAlignCenter);
        EXPECT_EQ(label->GetFontStyle().truncation, kCCanvasTruncateTail);
        // Compared as 8-bit channels, where 0.98 becomes 250.
        EXPECT_EQ(label->palette().color(QPalette::WindowText).rgba(), c.color.rgba()) << c.kind;
        const CCanvasShadow shadow = label->GetShadow();
        EXPECT_FLOAT_EQ(shadow.blur, 2.0f);
        EXPECT_FLOAT_EQ(shadow.color.GetAlpha(), 0.75f);
        EXPECT_FLOAT_EQ(shadow.offsetX, 0.0f);
        EXPECT_FLOAT_EQ(shadow.offsetY, 1.0f);
    }
}
