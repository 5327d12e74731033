// The layout painter outlines widgets (blue) and layout items (red) over the
// widget's own painting.
#include "CHBoxLayout.h"
#include "CLayoutPainter.h"
#include "CWidget.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

TEST(CLayoutPainter, OutlinesWidgetsAndLayoutItemsAfterTheWidgetPaints)
{
    GetTestApplication();
    CWidget window;
    window.resize(100, 40);
    window.setAutoFillBackground(true);
    window.SetBackgroundColor(QPalette::Window, NColor(1.0f, 1.0f, 1.0f, 1.0f));
    auto* layout = new CHBoxLayout(&window);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* child = new QWidget;
    layout->addWidget(child);
    window.show();
    auto* painter = new CLayoutPainter(&window);
    window.installEventFilter(painter);

    QImage image(window.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    window.render(&image);
    EXPECT_EQ(image.pixel(0, 20), qRgb(0, 0, 255));
    // The child's layout item is drawn after (over) the child's own outline.
    EXPECT_EQ(image.pixel(child->x(), child->y() + 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(50, 3), qRgb(255, 255, 255)); // the window's own background
    EXPECT_EQ(CLayoutPainter::Create(&window)->parent(), &window);
}
