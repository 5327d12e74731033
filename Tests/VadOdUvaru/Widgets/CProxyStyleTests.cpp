/*
 * Installs a style on a single button and checks that the one overridden metric answers there,
 * while another metric and another button keep the application's look. The style works on a base
 * style of its own and is destroyed together with its widget, which the second test follows
 * through QPointers.
 */
#include "CProxyStyle.h"

#include "QtTestApplication.h"

#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{
// Changes one metric and nothing else.
class WideMarginStyle : public CProxyStyle
{
public:
    using CProxyStyle::CProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_ButtonMargin)
            return 42;
        return CProxyStyle::pixelMetric(metric, option, widget);
    }
};
} // namespace

TEST(CProxyStyle, OverridesOnlyItsWidgetAndItsMetric)
{
    GetTestApplication();
    QPushButton styled("Styled");
    QPushButton plain("Plain");
    auto* style = new WideMarginStyle();
    style->InstallOn(&styled);

    EXPECT_EQ(styled.style()->pixelMetric(QStyle::PM_ButtonMargin), 42);
    EXPECT_NE(plain.style()->pixelMetric(QStyle::PM_ButtonMargin), 42);
    EXPECT_EQ(styled.style()->pixelMetric(QStyle::PM_ButtonIconSize),
              QApplication::style()->pixelMetric(QStyle::PM_ButtonIconSize));
    // The base has the application style's name but is a separate object. QProxyStyle owns its
    // base, so a shared one would be deleted along with this style.
    EXPECT_EQ(style->baseStyle()->name(), QApplication::style()->name());
    EXPECT_NE(style->baseStyle(), QApplication::style());
    // A style that already is a CProxyStyle comes back as it is, not wrapped again.
    EXPECT_EQ(CreateStyleWrapper(style), style);
}

TEST(CProxyStyle, DyingWidgetTakesItsStyleAlong)
{
    GetTestApplication();
    QPointer<QStyle> applicationStyle = QApplication::style();
    QPointer<CProxyStyle> style = new WideMarginStyle();
    QPointer<QStyle> base = style->baseStyle();
    {
        QPushButton button("Button");
        style->InstallOn(&button);
        button.resize(button.sizeHint());
        EXPECT_FALSE(button.grab().isNull());
    }
    EXPECT_TRUE(style.isNull());
    EXPECT_TRUE(base.isNull());
    // The application's style stays and still draws.
    ASSERT_FALSE(applicationStyle.isNull());
    QPushButton after("After");
    after.resize(after.sizeHint());
    EXPECT_FALSE(after.grab().isNull());
}
