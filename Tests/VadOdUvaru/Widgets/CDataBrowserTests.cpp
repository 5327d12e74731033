// The data browser: style variants, header state, row geometry, triangles,
// HTML item text and double clicks on the decoration.
#include "CDataBrowser.h"
#include "CDataBrowserDelegate.h"
#include "CDataBrowserItem.h"
#include "ItemViewSupport.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHeaderView>
#include <QPixmap>
#include <QSignalSpy>

namespace
{
// The grey of a triangle on an unselected row. Tests count pixels near this colour to decide
// whether a triangle was drawn.
const QColor kGreyTriangle(116, 116, 116);
const QColor kWhite(255, 255, 255);

// The returned item has no owner until the caller hands it to a model or a parent item with
// appendRow, which takes it over. The flags replace Qt's defaults and leave out editing, so a
// double click cannot open an editor.
CDataBrowserItem* MakeBrowserItem(const QString& text, bool icon = false)
{
    auto* item = new CDataBrowserItem;
    item->SetDisplayValue(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (icon)
    {
        QPixmap pixmap(16, 16);
        pixmap.fill(QColor(200, 60, 40));
        item->SetDecorationValue(QIcon(pixmap));
    }
    return item;
}

// Three columns; the first row has two children.
void BuildPlaces(BuiltModel& model)
{
    // Setting three labels also gives the model its three columns, before any row is added.
    model.setHorizontalHeaderLabels({"Name", "Location", "Distance"});
    // Rows 2 and 3 differ in the case of their prefix: "<html>" is drawn as formatted text,
    // "<HTML>" letter by letter.
    const char* names[] = {"Harbour walk", "Castle", "<html><b>Mill</b> race", "<HTML>Weir"};
    for (int row = 0; row < 4; row++)
    {
        QList<QStandardItem*> cells = {MakeBrowserItem(names[row]),
                                       MakeBrowserItem(QString("51.%1 N").arg(row)),
                                       MakeBrowserItem(QString("%1 km").arg(row * 3))};
        // Only row 0 gets children, so row 1 can serve as the row without a triangle. They hang on
        // the cell of column 0, because a tree view shows the children of that column.
        if (row == 0)
        {
            cells[0]->appendRow(MakeBrowserItem("Pier"));
            cells[0]->appendRow(MakeBrowserItem("Lighthouse"));
        }
        model.appendRow(cells);
    }
}

// A filled model shown in a browser. The model is declared first and so destroyed last, which
// keeps it alive as long as the view that points to it. Tests call GetTestApplication before
// making one, since a widget needs a running application object.
struct Browser
{
    BuiltModel model;
    CDataBrowser browser;
    Browser()
    {
        model.build = BuildPlaces;
        model.ResetModel();
        browser.setModel(&model);
        // The pixel probes rely on this width: they end at x 190, still inside the first column.
        browser.setColumnWidth(0, 200);
        // EXPECT and not ASSERT, because a fatal assertion returns from its function in a way that
        // does not compile in a constructor.
        EXPECT_TRUE(ShowAndWait(browser, 420, 200));
    }
    QRect RowRect(int row) const
    {
        QRect rect = browser.visualRect(model.index(row, 0));
        return QRect(0, rect.top(), browser.viewport()->width(), rect.height());
    }
    // Only the viewport is grabbed, without the header, so rectangles from visualRect can be used
    // on the image unchanged.
    QImage Grab() const { return browser.viewport()->grab().toImage(); }
};

// Columns of the image region in which any pixel differs from the
// background colour at the region's right end.
int GetInkWidth(const QImage& image, const QRect& region)
{
    // The right end must be free of text, since its middle pixel stands for the background of the
    // whole region.
    QColor background = image.pixelColor(region.right(), region.center().y());
    int last = -1, first = -1;
    for (int x = region.left(); x < region.right(); x++)
        for (int y = region.top() + 2; y < region.bottom() - 1; y++)
            if (CountPixels(image, QRect(x, y, 1, 1), background, 40) == 0)
            {
                // The first column with ink is kept, while last moves on with each further one.
                // One differing pixel is enough, so the rest of the column is skipped. The loops
                // leave out two pixel rows at the top and two at the bottom, so lines along the
                // edges do not count.
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    // The result is the span from first to last ink, gaps included: ink in columns 10 and 30 gives
    // 21. Without ink it is 0.
    return first < 0 ? 0 : last - first + 1;
}
} // namespace

TEST(CDataBrowser, StyleVariants)
{
    GetTestApplication();
    CDataBrowser browser;
    EXPECT_EQ(browser.GetStyleVariant(), 0);
    // The sheet is searched as plain text, so spaces inside these strings count, such as the two
    // before "rgb(208".
    EXPECT_TRUE(browser.styleSheet().contains("stop:0.000 rgb(60, 120, 220)"));
    EXPECT_TRUE(browser.styleSheet().contains("QTreeView::item:selected:!active"));
    EXPECT_TRUE(browser.styleSheet().contains("stop:0.00  rgb(208, 208, 208)"));
    browser.SetStyleVariant(1);
    EXPECT_TRUE(browser.styleSheet().contains("stop:0.950 rgb( 20,  80, 170)"));
    EXPECT_FALSE(browser.styleSheet().contains("rgb(60, 120, 220)"));
    // Values on either side of 0 and 1 are kept as given, but yield no style sheet.
    for (int variant : {2, -1})
    {
        browser.SetStyleVariant(variant);
        EXPECT_EQ(browser.GetStyleVariant(), variant);
        EXPECT_TRUE(browser.styleSheet().isEmpty());
    }
    // These settings are checked while the sheet is empty, which shows that they do not come from
    // it.
    EXPECT_TRUE(browser.alternatingRowColors());
    // QColor compares 16-bit components, so the expected colour is built from fractions too. The
    // nearest 8-bit red, 237, would be stored as 60909 and not as the 60882 that 0.929 gives.
    EXPECT_EQ(browser.palette().color(QPalette::AlternateBase),
              QColor::fromRgbF(0.929f, 0.953f, 0.996f, 1.0f));
    EXPECT_EQ(browser.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(browser.selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST(CDataBrowser, HeaderTitlesShowOverAnEmptyModel)
{
    GetTestApplication();
    for (bool empty : {false, true})
    {
        BuiltModel model;
        // The lambda captures nothing and so converts to a function pointer, which gives both
        // branches of the conditional the same type.
        model.build = empty ? [](BuiltModel& built) { built.setHorizontalHeaderLabels({"Name", "Location"}); }
                            : BuildPlaces;
        model.ResetModel();
        CDataBrowser browser;
        browser.setModel(&model);
        browser.setColumnWidth(0, 200);
        ASSERT_TRUE(ShowAndWait(browser, 420, 200));
        QHeaderView* header = browser.header();
        const QImage image = header->grab().toImage();
        // The region stops 20 pixels before the end of the first section, so the section's border
        // is neither taken as background nor counted as ink.
        EXPECT_GT(GetInkWidth(image, QRect(0, 0, 180, header->height())), 20) << "empty " << empty;
    }
}

TEST(CDataBrowser, HeaderStateRoundTrips)
{
    GetTestApplication();
    Browser first;
    first.browser.setSortingEnabled(true);
    // Sorting, width and section order are all changed from what the fixture sets up, so the
    // second browser can match them only through the restored state.
    first.browser.SortByColumn(2, Qt::DescendingOrder);
    first.browser.setColumnWidth(1, 130);
    // moveSection takes visual positions. Nothing has moved yet, so position 2 is still column 2.
    first.browser.header()->moveSection(2, 0);
    NDictionary state = first.browser.GetState();
    ASSERT_TRUE(state.HasKey("HeaderState"));

    Browser second;
    second.browser.setSortingEnabled(true);
    second.browser.SetState(state);
    QHeaderView* header = second.browser.header();
    EXPECT_EQ(header->sectionSize(1), 130);
    EXPECT_EQ(header->visualIndex(2), 0);
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // Data that is no header state changes nothing.
    NDictionary junk;
    junk.SetValue("HeaderState", NData(4, "junk"));
    second.browser.SetState(junk);
    // An empty dictionary lacks the key altogether. The width check below covers both this call
    // and the junk before it.
    second.browser.SetState(NDictionary());
    EXPECT_EQ(header->sectionSize(1), 130);
    // The return value tells whether the data was accepted: false for empty data, true for a state
    // saved by another browser.
    EXPECT_FALSE(second.browser.RestoreHeaderState(NData()));
    EXPECT_TRUE(second.browser.RestoreHeaderState(first.browser.SaveHeaderState()));
}

TEST(CDataBrowser, RowGeometryFollowsTheRowHeight)
{
    GetTestApplication();
    Browser view;
    CDataBrowserDelegate* delegate = view.browser.GetDelegate();
    QStyleOptionViewItem option;
    // The rectangle is made up and not taken from the view, so the expected numbers follow from x
    // 40, width 200 and height 19.
    option.rect = QRect(40, 10, 200, 19);

    // Rows of 19 pixels: box 16, step 19 / 3; one unit of indentation is
    // the step plus the height.
    const float unit = 19.0f / 3.0f + 19.0f;
    QModelIndex top = view.model.index(0, 0), child = view.model.index(0, 0, top),
                other = view.model.index(1, 2);
    NRectangle text = delegate->GetTextRect(option, top);
    EXPECT_FLOAT_EQ(delegate->GetRowHeight(), 19.0f);
    EXPECT_FLOAT_EQ(delegate->GetBoxSize(), 16.0f);
    const float indentation = float(view.browser.indentation());
    // One view indentation is taken off the rectangle's left, then 7 pixels and one unit per level
    // are added. With an indentation of 20 the top row's text would start at 40 - 20 + 7 + 25.33 =
    // 52.33, and the child's one unit further right.
    EXPECT_FLOAT_EQ(text.origin.x, 40.0f - indentation + 7.0f + unit);
    EXPECT_FLOAT_EQ(delegate->GetTextRect(option, child).origin.x, 40.0f - indentation + 7.0f + 2.0f * unit);
    // Columns after the first ignore depth and indentation: the text starts 9 pixels in, at 49,
    // and the width shrinks by the same 9 to 191.
    EXPECT_FLOAT_EQ(delegate->GetTextRect(option, other).origin.x, 49.0f);
    EXPECT_FLOAT_EQ(delegate->GetTextRect(option, other).size.width, 191.0f);

    NRectangle disclosure = delegate->GetDisclosureRect(option, top);
    EXPECT_FLOAT_EQ(disclosure.origin.x, text.origin.x - unit);
    EXPECT_FLOAT_EQ(disclosure.size.width, 16.0f);

    view.browser.setRootIsDecorated(false);
    // Without root decoration both the indentation and the unit drop out, leaving 40 + 7. The
    // header label starts at 40 + 12, even for a child row.
    EXPECT_FLOAT_EQ(delegate->GetTextRect(option, top).origin.x, 47.0f);
    EXPECT_FLOAT_EQ(delegate->GetHeaderLabelRect(option, child).origin.x, 52.0f);
}

TEST(CDataBrowser, TrianglesShowOnParentsAndTurnWhiteWhenSelected)
{
    GetTestApplication();
    Browser view;
    CDataBrowserDelegate* delegate = view.browser.GetDelegate();
    // Asks the delegate for the triangle's box in viewport coordinates and cuts it to whole pixels
    // for counting.
    auto disclosureOf = [&](int row)
    {
        QStyleOptionViewItem option;
        option.rect = view.browser.visualRect(view.model.index(row, 0));
        NRectangle rect = delegate->GetDisclosureRect(option, view.model.index(row, 0));
        return QRect(int(rect.origin.x), int(rect.origin.y), int(rect.size.width), int(rect.size.height));
    };

    QImage image = view.Grab();
    EXPECT_GT(CountPixels(image, disclosureOf(0), kGreyTriangle), 8);
    EXPECT_EQ(CountPixels(image, disclosureOf(1), kGreyTriangle), 0);

    view.browser.selectionModel()->select(view.model.index(0, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    image = view.Grab();
    EXPECT_EQ(CountPixels(image, disclosureOf(0), kGreyTriangle), 0);
    EXPECT_GT(CountPixels(image, disclosureOf(0), kWhite, 10), 8);

    // Expanded, the triangle points down: its ink is wider at the top.
    view.browser.expand(view.model.index(0, 0));
    // The selection is cleared so that the triangle is grey again and can be counted by that
    // colour.
    view.browser.selectionModel()->clearSelection();
    image = view.Grab();
    QRect box = disclosureOf(0);
    QRect upper(box.left(), box.top(), box.width(), box.height() / 2);
    QRect lower(box.left(), box.top() + box.height() / 2, box.width(), box.height() / 2);
    EXPECT_GT(CountPixels(image, upper, kGreyTriangle), CountPixels(image, lower, kGreyTriangle));

    // Only saves a picture when a folder is set, and checks nothing. Row 1 is selected first so
    // that the picture shows a selected row beside the expanded one.
    if (!GetScreenshotFolder().isEmpty())
    {
        view.browser.selectionModel()->select(view.model.index(1, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view.browser.grab().save(QDir(GetScreenshotFolder()).filePath("DataBrowser.png"));
    }
}

TEST(CDataBrowser, OnlyTheLowerCasePrefixMakesHTML)
{
    GetTestApplication();
    Browser view;
    QImage image = view.Grab();
    // Row 2 shows "Mill race" in two fonts; row 3 the whole "<HTML>Weir".
    auto textArea = [&](int row)
    {
        QRect rect = view.browser.visualRect(view.model.index(row, 0));
        // The area ends at x 190, short of the column's end, because GetInkWidth takes its
        // background colour there.
        return QRect(rect.left(), rect.top(), 190 - rect.left(), rect.height());
    };
    int html = GetInkWidth(image, textArea(2));
    int plain = GetInkWidth(image, textArea(3));
    QFontMetrics metrics(view.browser.font());
    // Tags drawn as letters would make the ink about as wide as the whole source string, so
    // staying under three quarters of it shows that they were interpreted.
    EXPECT_LT(html, metrics.horizontalAdvance("<html><b>Mill</b> race") * 3 / 4);
    EXPECT_GT(html, metrics.horizontalAdvance("Mill"));
    // Ink is a little narrower than the advance width, hence the margin of a quarter.
    EXPECT_GE(plain, metrics.horizontalAdvance("<HTML>Weir") * 3 / 4);
}

TEST(CDataBrowser, DoubleClickOnTheDecorationActivatesWithoutExpanding)
{
    GetTestApplication();
    BuiltModel model;
    model.build = [](BuiltModel& m)
    {
        CDataBrowserItem* top = MakeBrowserItem("Folder", true);
        // The child makes the folder expandable. Without it the row would stay closed wherever the
        // click landed.
        top->appendRow(MakeBrowserItem("Inside"));
        m.appendRow(top);
    };
    model.ResetModel();
    CDataBrowser browser;
    browser.setModel(&model);
    ASSERT_TRUE(ShowAndWait(browser, 300, 200));
    QSignalSpy activated(&browser, &QAbstractItemView::activated);

    QModelIndex folder = model.index(0, 0);
    QStyleOptionViewItem option;
    option.rect = browser.visualRect(folder);
    NRectangle icon = browser.GetDelegate()->GetDecorationRect(option, folder);
    QPoint onIcon(int(icon.origin.x + icon.size.width / 2), int(icon.origin.y + icon.size.height / 2));
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, Qt::NoModifier, onIcon);
    QTest::mouseDClick(browser.viewport(), Qt::LeftButton, Qt::NoModifier, onIcon);
    // The click and the double click together give one activation, not one each.
    EXPECT_EQ(activated.count(), 1);
    EXPECT_FALSE(browser.isExpanded(folder));

    // Ten pixels in from the cell's right end, away from the icon. The same gesture expands the
    // row here, which shows that the icon alone prevents it.
    QPoint onText(option.rect.right() - 10, option.rect.center().y());
    // Qt's double click follows a first click on the same row.
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, Qt::NoModifier, onText);
    QTest::mouseDClick(browser.viewport(), Qt::LeftButton, Qt::NoModifier, onText);
    EXPECT_TRUE(browser.isExpanded(folder));
}
