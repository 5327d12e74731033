// One real window under Xvfb holding each kind of control of the library,
// saved to TW_SCREENSHOT_DIR and checked by a few pixel probes.
#include "CBezelWidget.h"
#include "CCheckBox.h"
#include "CColorPicker.h"
#include "CComboBox.h"
#include "CFlowLayout.h"
#include "CGradientWidget.h"
#include "CGridLayout.h"
#include "CHBoxLayout.h"
#include "CImageButton.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CProgressBar.h"
#include "CProgressIndicator.h"
#include "CPushButton.h"
#include "CRadioButton.h"
#include "CScrollArea.h"
#include "CSegmentButton.h"
#include "CSegmentedButton.h"
#include "CVBoxLayout.h"
#include "CWidget.h"
#include "CWinSearchField.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>

namespace
{
// The window must be an ancestor of the widget, as mapTo requires. The result is relative to the
// window's top left corner, which is also the origin of the grabbed image.
QPoint CentreIn(const QWidget* widget, const QWidget* window)
{
    return widget->mapTo(window, widget->rect().center());
}
} // namespace

TEST(WidgetGallery, EachControlKindInARealWindow)
{
    if (getenv("TW_XVFB") == nullptr)
        GTEST_SKIP() << "run by the Xvfb test only";
    GetTestApplication();

    // The window lives on the stack and the controls are made with new; the layouts and the scroll
    // area make them its descendants, so they are deleted with it.
    CWidget window;
    window.setWindowTitle("Widget gallery");
    window.SetBackgroundColor(QPalette::Window, NColor(0.93f, 0.93f, 0.93f, 1.0f));
    window.setAutoFillBackground(true);
    auto* grid = new CGridLayout(&window);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    int row = 0;
    // Puts a right-aligned caption in column 0 and the control in column 1, then moves on a row,
    // so the order of the calls is the order from top to bottom.
    auto add = [&](const char* caption, QWidget* widget)
    {
        auto* label = new CLabel(NString(caption));
        label->SetFontStyle(
            CCanvasTextStyle{0, kCCanvasAlignRight, kCCanvasAlignCenter, kCCanvasTruncateNone});
        grid->addWidget(label, row, 0);
        grid->addWidget(widget, row, 1);
        ++row;
    };

    // A grid row takes one widget, so controls that share a row are first laid out in a host
    // widget of their own.
    auto* buttons = new CWidget;
    auto* buttonRow = new CHBoxLayout(buttons);
    buttonRow->SetMargins();
    buttonRow->setSpacing(6);
    // The kinds are plain integers here, and the loop shows 0 to 3 under the same caption so that
    // just their looks differ.
    for (CPushButtonKind kind = 0; kind < 4; ++kind)
        buttonRow->addWidget(new CPushButton(NString("Kind"), kind));
    auto* disabled = new CPushButton(NString("Disabled"), kCPushButtonRounded);
    disabled->setEnabled(false);
    buttonRow->addWidget(disabled);
    // The stretch takes the spare width, which keeps the buttons together at the left.
    buttonRow->addStretch();
    add("Push buttons", buttons);

    auto* segments = new CSegmentedButton;
    segments->SetSegmentTitles({NString("Map"), NString("Aerial"), NString("Hybrid")});
    // Selects the middle segment; the probes below compare it with segment 0, which stays
    // unselected.
    segments->SetSelection(1);
    add("Segmented", segments);

    auto* checks = new CWidget;
    auto* checkRow = new CHBoxLayout(checks);
    checkRow->SetMargins();
    checkRow->setSpacing(12);
    auto* check = new CCheckBox(NString(""), checks);
    check->setChecked(true);
    checkRow->addWidget(check->AttachLabel(new CLabel(NString("Attached label"))));
    checkRow->addWidget(new CRadioButton(NString("Radio")));
    auto* picker = new CColorPicker;
    // The colour matters to the probes below: on a scale of 255, red 0.1 is about 26 and blue 0.9
    // about 230.
    picker->SetColor(NColor(0.1f, 0.5f, 0.9f, 1.0f));
    checkRow->addWidget(picker);
    auto* clearPicker = new CColorPicker;
    // Half transparent, to show in the screenshot how the picker draws alpha; no probe reads it.
    clearPicker->SetColor(NColor(1.0f, 0.0f, 0.0f, 0.5f));
    checkRow->addWidget(clearPicker);
    checkRow->addStretch();
    add("Check, radio, colour", checks);

    auto* combo = new CComboBox;
    combo->AddItem(NString("Kilometres"), QVariant(1));
    combo->AddSeparator();
    combo->AddItem(NString("Miles"), QVariant(2));
    add("Combo box", combo);

    auto* edit = new CLineEdit;
    edit->SetText(NString("Line edit text"));
    add("Line edit", edit);

    CSearchField* search = CSearchField::CreateSearchField();
    search->SetText(NString("Cambridge"));
    add("Search field", search);

    auto* longLabel =
        new CLabel(NString("A very long caption that cannot possibly fit into the space that the "
                           "gallery gives it, so it is cut with an ellipsis at its end"));
    longLabel->SetFontStyle(
        CCanvasTextStyle{0, kCCanvasAlignLeft, kCCanvasAlignCenter, kCCanvasTruncateTail});
    // The text needs far more than 320 pixels, so this limit is what forces the ellipsis.
    longLabel->setMaximumWidth(320);
    add("Elided label", longLabel);

    auto* shadowed = new CLabel(NString("Shadowed label"));
    shadowed->SetShadow(CCanvasShadow{0.0f, NColor(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, 1.0f});
    add("Shadow", shadowed);

    auto* progress = new CWidget;
    auto* progressRow = new CHBoxLayout(progress);
    progressRow->SetMargins();
    progressRow->setSpacing(12);
    auto* bar = new CProgressBar;
    // The fill ends at 60% of the width, between the two probes at 1/8 and 7/8. The text is hidden
    // so that it cannot be drawn across them.
    bar->SetProgress(0.6f);
    bar->setTextVisible(false);
    progressRow->addWidget(bar);
    auto* indicator = new CProgressIndicator;
    // A still indicator keeps the screenshot from depending on the moment of the grab.
    indicator->SetAnimating(false);
    progressRow->addWidget(indicator);
    QImage glyph = CWinSearchField::MakeMagnifierImage();
    progressRow->addWidget(new CImageButton(glyph));
    // Left without an image on purpose: the first probe expects its plain red. The fixed size
    // gives it an area to probe, as there is no picture to take one from.
    auto* red = new CImageButton;
    red->setFixedSize(14, 14);
    progressRow->addWidget(red);
    add("Progress, images", progress);

    auto* panels = new CWidget;
    auto* panelRow = new CHBoxLayout(panels);
    panelRow->SetMargins();
    panelRow->setSpacing(12);
    auto* gradient = new CGradientWidget;
    gradient->SetGradient(kCGradientAllParts, {{0.0, QColor(240, 240, 240)}, {1.0, QColor(200, 200, 200)}});
    gradient->SetGradientMode(kCGradientLinesOutline);
    gradient->SetLineColor(kCGradientAllParts, QColor(150, 150, 150));
    gradient->setFixedSize(120, 40);
    panelRow->addWidget(gradient);
    auto* bezel = new CBezelWidget;
    bezel->SetMode(kCBezelFramed);
    bezel->setFixedSize(120, 40);
    panelRow->addWidget(bezel);
    auto* flowHost = new CWidget;
    auto* flow = new CFlowLayout(flowHost, 4, 4);
    flow->SetMargins();
    for (const char* tag : {"roads", "rail", "water", "parks", "paths"})
        flow->addWidget(new CPushButton(NString(tag), kCPushButtonSmall));
    // The fixed width gives the flow layout an edge at which to wrap the five tags.
    flowHost->setFixedWidth(150);
    panelRow->addWidget(flowHost);
    panelRow->addStretch();
    add("Panels, flow", panels);

    auto* scroll = new CScrollArea;
    auto* content = new CGradientWidget;
    content->SetGradient(kCGradientAllParts, {{0.0, QColor(255, 255, 255)}, {1.0, QColor(180, 200, 230)}});
    // Wider than the 640 pixel window and taller than the 80 pixel scroll area, so the content
    // overflows in both directions.
    content->setFixedSize(800, 300);
    scroll->setWidget(content);
    scroll->setFixedHeight(80);
    add("Scroll area", scroll);
    // Column 1 takes all the spare width and the captions keep the width they need.
    grid->setColumnStretch(1, 1);

    // The height is asked for after the last row is added, since each row adds to the size hint.
    window.resize(640, window.sizeHint().height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Exposed means that the window is on screen, not that every child has been painted; the pause
    // and the extra event round let pending paints finish before the grab.
    QTest::qWait(100);
    QApplication::processEvents();
    // Grabs this window alone, so window coordinates apply to the image. RGB32 makes every pixel
    // opaque, which the comparison with qRgb needs, as that sets alpha to 255.
    const QImage shot =
        window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    // Saved before the checks, so that a failing probe still leaves a picture to look at.
    if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
        shot.save(QString::fromUtf8(folder) + "/WidgetGallery.png");
    // A grab of another size would put the probes in the wrong places.
    ASSERT_EQ(shot.size(), window.size() * shot.devicePixelRatio());

    // The image button without images is red; the colour picker shows its
    // colour; the selected segment is drawn in the checked look (blue).
    const QRgb redPixel = shot.pixel(CentreIn(red, &window));
    EXPECT_EQ(redPixel, qRgb(255, 0, 0));
    const QRgb swatch = shot.pixel(CentreIn(picker, &window));
    // The tolerance of 8 leaves room for small differences in how the colour is drawn.
    EXPECT_NEAR(qBlue(swatch), 230, 8);
    EXPECT_NEAR(qRed(swatch), 26, 8);
    // The probe sits 6 pixels below the centre to keep off the middle of the caption. Blue must
    // lead red by more than 40 here, while the unselected segment must be nearly grey.
    const QRgb selected = shot.pixel(CentreIn(segments->GetSegmentButton(1), &window) + QPoint(0, 6));
    EXPECT_GT(qBlue(selected), qRed(selected) + 40);
    const QRgb unselected = shot.pixel(CentreIn(segments->GetSegmentButton(0), &window) + QPoint(0, 6));
    EXPECT_LT(std::abs(qBlue(unselected) - qRed(unselected)), 20);
    // The progress bar is filled at its left and empty at its right.
    const QPoint barLeft = bar->mapTo(&window, QPoint(bar->width() / 8, bar->height() / 2));
    // For a bar 80 pixels wide the probes are at 10 and 70, and the fill ends near 48.
    const QPoint barRight = bar->mapTo(&window, QPoint(bar->width() * 7 / 8, bar->height() / 2));
    EXPECT_NE(shot.pixel(barLeft), shot.pixel(barRight));
    // The elided label stays within its width.
    EXPECT_LE(longLabel->width(), 320);
}
