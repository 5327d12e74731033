// The tree and table views: deletion by key, reset hooks and sort restore,
// expanded rows, drop feedback and span selection.
#include "CTableView.h"
#include "CTreeView.h"
#include "ItemViewSupport.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QDragMoveEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace
{
// A window that records the keys its children pass on.
class KeyWindow : public QWidget
{
public:
    // Filled in order of arrival. Qt offers a key event to the parent when the child leaves it
    // unaccepted, so an entry here shows that the view did not keep the key.
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

// A tree view that counts its reset hooks.
class CountingTreeView : public CTreeView
{
public:
    int willReset = 0, didReset = 0;
    void ModelWillReset() override { willReset++; }
    void ModelDidReset() override
    {
        didReset++;
        // The override would otherwise replace what the base class does after a reset.
        CTreeView::ModelDidReset();
    }
};

// Column 0 holds the bare name and later columns add their number, so "b" with two columns gives
// "b" and "b1". Sorting by either column therefore puts the rows in the same order.
void BuildRows(BuiltModel& model, const QStringList& names, int columns)
{
    model.setColumnCount(columns);
    for (const QString& name : names)
    {
        QList<QStandardItem*> row;
        for (int column = 0; column < columns; column++)
            row.append(MakeItem(column == 0 ? name : name + QString::number(column), name));
        model.appendRow(row);
    }
}

// Reads the top-level rows in the model's own order, so a sort shows here only if it reordered the
// model itself.
QStringList GetColumn(const QAbstractItemModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); row++)
        names.append(model.index(row, 0).data().toString());
    return names;
}
} // namespace

TEST(CTreeView, DeleteKeysReportTheSelectionAndPassOn)
{
    GetTestApplication();
    for (bool table : {false, true})
    {
        KeyWindow window;
        auto* layout = new QVBoxLayout(&window);
        BuiltModel model;
        // The callback fills the model when ResetModel runs; setting it alone adds no rows.
        model.build = [](BuiltModel& m) { BuildRows(m, {"a", "b", "c"}, 1); };
        model.ResetModel();
        QAbstractItemView* view = table ? static_cast<QAbstractItemView*>(new CTableView)
                                        : static_cast<QAbstractItemView*>(new CTreeView);
        layout->addWidget(view);
        view->setModel(&model);
        // The spy is connected by signal name because the pointer is a QAbstractItemView, which
        // declares no such signal. One line thus serves both the tree and the table.
        QSignalSpy deleted(view, SIGNAL(deleted(QModelIndexList)));
        ASSERT_TRUE(ShowAndWait(window, 200, 200));
        view->setFocus();

        // Nothing is selected yet, so no signal is sent, but the key still reaches the window.
        // That is why three keys are recorded below and only two signals.
        QTest::keyClick(view, Qt::Key_Delete);
        EXPECT_EQ(deleted.count(), 0) << table;
        view->selectionModel()->select(model.index(1, 0), QItemSelectionModel::Select);
        QTest::keyClick(view, Qt::Key_Backspace);
        QTest::keyClick(view, Qt::Key_Delete);
        ASSERT_EQ(deleted.count(), 2) << table;
        EXPECT_EQ(deleted[0][0].value<QModelIndexList>(), QModelIndexList({model.index(1, 0)}));
        EXPECT_EQ(window.keys, std::vector<int>({Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Delete}))
            << table;
    }
}

TEST(CTreeView, ResetHooksFollowTheStandardModelOnly)
{
    GetTestApplication();
    BuiltModel first, second;
    QStandardItemModel plain;
    CountingTreeView view;
    view.setModel(&first);
    first.ResetModel();
    EXPECT_EQ(view.willReset, 1);
    EXPECT_EQ(view.didReset, 1);
    EXPECT_EQ(view.GetStandardModel(), &first);

    view.setModel(&plain);
    // The view has let go of this model, so its reset must not reach the hooks. The clear of the
    // plain model resets the model in use, but one of another kind, so the count stays at 1.
    first.ResetModel();
    plain.clear();
    EXPECT_EQ(view.didReset, 1);
    EXPECT_EQ(view.GetStandardModel(), nullptr);

    // The hooks work again after a detour through another kind of model: one reset from the first
    // model and one from this one make 2.
    view.setModel(&second);
    second.ResetModel();
    EXPECT_EQ(view.willReset, 2);
    EXPECT_EQ(view.didReset, 2);
}

TEST(CTreeView, SortIsRestoredAfterAReset)
{
    GetTestApplication();
    struct Case
    {
        // Whether sorting is still on when the model resets. The columns and rows below describe
        // the model after the reset, not before it.
        bool sorting;
        int columns;
        QStringList rows;
        int lastColumn; // sorted by SortByColumn before the reset, or -1: by the header
        Qt::SortOrder order;
        int expectedSection;
        Qt::SortOrder expectedOrder;
        QStringList expected;
    };
    const QStringList rows = {"b", "c", "a"};
    const Case cases[] = {
        {false, 2, rows, 0, Qt::DescendingOrder, 0, Qt::DescendingOrder, {"b", "c", "a"}},
        {true, 2, {}, 1, Qt::DescendingOrder, 1, Qt::DescendingOrder, {}},
        {true, 2, rows, 0, Qt::DescendingOrder, 0, Qt::DescendingOrder, {"c", "b", "a"}},
        {true, 2, rows, 1, Qt::AscendingOrder, 1, Qt::AscendingOrder, {"a", "b", "c"}},
        // A sort chosen in the header (no SortByColumn) is kept too.
        {true, 2, rows, -1, Qt::DescendingOrder, 1, Qt::DescendingOrder, {"c", "b", "a"}},
        // The sorted column is gone: column 0, ascending.
        {true, 1, rows, 1, Qt::DescendingOrder, 0, Qt::AscendingOrder, {"a", "b", "c"}},
    };
    for (const Case& c : cases)
    {
        BuiltModel model;
        // Each case starts with two columns, so column 1 can be sorted even where the rebuilt
        // model has only one.
        model.build = [&](BuiltModel& m) { BuildRows(m, {"x", "y"}, 2); };
        model.ResetModel();
        CTreeView view;
        view.setModel(&model);
        // Sorting is on while the sort is chosen and takes the case's value only afterwards. The
        // case without sorting thus has a sort to remember, yet its rows must stay in the order
        // they were built: b, c, a.
        view.setSortingEnabled(true);
        if (c.lastColumn >= 0)
            view.SortByColumn(c.lastColumn, c.order);
        else
            view.header()->setSortIndicator(1, Qt::DescendingOrder);
        view.setSortingEnabled(c.sorting);

        model.build = [&](BuiltModel& m) { BuildRows(m, c.rows, c.columns); };
        // The reset replaces the rows and brings the sort back. For b, c, a sorted by column 0
        // descending, the model then reads c, b, a.
        model.ResetModel();
        EXPECT_EQ(GetColumn(model), c.expected) << c.lastColumn << " " << c.columns;
        // With sorting off or no rows, only the row order is compared.
        if (c.sorting && !c.rows.isEmpty())
        {
            EXPECT_EQ(view.header()->sortIndicatorSection(), c.expectedSection);
            EXPECT_EQ(view.header()->sortIndicatorOrder(), c.expectedOrder);
            // The view's remembered column has to agree with the header, also where the sort was
            // chosen in the header or fell back to column 0.
            EXPECT_EQ(view.GetLastSortColumn(), c.expectedSection);
        }
    }
}

TEST(CTreeView, ExpandedRowsDepthFirst)
{
    GetTestApplication();
    BuiltModel model;
    model.build = [](BuiltModel& m)
    {
        for (const char* name : {"A", "B"})
        {
            CStandardItem* top = MakeItem(name);
            for (int n = 1; n <= 2; n++)
            {
                CStandardItem* child = MakeItem(QString("%1%2").arg(name).arg(n));
                // Every child gets a child of its own, so A1, A2, B1 and B2 can all be expanded.
                child->appendRow(MakeItem(QString("%1%2x").arg(name).arg(n)));
                top->appendRow(child);
            }
            m.appendRow(top);
        }
    };
    model.ResetModel();
    CTreeView view;
    view.setModel(&model);
    QModelIndex a = model.index(0, 0), b = model.index(1, 0);
    QModelIndex a2 = model.index(1, 0, a), b1 = model.index(0, 0, b);
    // Expanded in an order unlike the expected one, and b1 while its parent is still closed, so
    // the result must come from walking the tree and not from the order of the calls.
    view.expand(b1);
    view.expand(b);
    view.expand(a2);
    view.expand(a);
    EXPECT_EQ(view.GetExpandedItems(), QModelIndexList({a, a2, b, b1}));

    // The list replaces the expanded set, so a and b1 close. a2 stays expanded inside the closed a
    // and is still reported, and the result is in tree order although b was passed first.
    view.SetExpandedItems({b, a2});
    EXPECT_EQ(view.GetExpandedItems(), QModelIndexList({a2, b}));
    EXPECT_FALSE(view.isExpanded(a));
}

TEST(CTreeView, DropFeedbackComesFromTheModel)
{
    GetTestApplication();
    BuiltModel model;
    model.build = [](BuiltModel& m) { BuildRows(m, {"folder", "query", "smart"}, 1); };
    // "smart" has no entry, which makes it the row that refuses the drop.
    model.dropActions = {{"folder", Qt::MoveAction}, {"query", Qt::CopyAction}};
    model.ResetModel();
    QStandardItemModel plain(3, 1);
    CTreeView view;
    view.setModel(&model);
    view.setDragDropMode(QAbstractItemView::DragDrop);
    ASSERT_TRUE(ShowAndWait(view, 200, 300));

    QMimeData* own = CStandardItemModel::CreateMimeData({"query.1"});
    QMimeData foreign;
    // The payload uses the library items' format with other content, so having the format is not
    // enough to be accepted.
    foreign.setData(kCLibraryItemsMimeType, QByteArray("elsewhere"));
    auto move = [&](const QMimeData* data, const QPoint& position, Qt::DropAction* action)
    {
        QDragMoveEvent event(position, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        // Qt hands moves to the widget that took the drag's entry.
        QDragEnterEvent enter(position, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                              Qt::NoModifier);
        // The enter event has to come first, and both go to the viewport, where an item view
        // receives its drag events.
        QCoreApplication::sendEvent(view.viewport(), &enter);
        QCoreApplication::sendEvent(view.viewport(), &event);
        *action = event.dropAction();
        return event.isAccepted();
    };
    struct Case
    {
        QString row; // empty: below the rows
        bool showIndicator;
        Qt::DropAction action; // none: refused
    };
    const Case cases[] = {{"folder", true, Qt::MoveAction},
                          {"query", true, Qt::CopyAction},
                          {"smart", false, Qt::IgnoreAction},
                          {"", true, Qt::IgnoreAction}};
    for (const Case& c : cases)
    {
        int row = c.row == "folder" ? 0 : c.row == "query" ? 1 : c.row == "smart" ? 2 : -1;
        // The view is 300 pixels high with three rows at the top, so (20, 280) lies below them and
        // belongs to no index.
        QPoint position = row >= 0 ? view.visualRect(model.index(row, 0)).center() : QPoint(20, 280);
        Qt::DropAction action;
        bool accepted = move(own, position, &action);
        // The indicator and the acceptance are separate: over "smart" the indicator is hidden and
        // the drop refused, while below the rows the drop is refused too but the indicator stays
        // on.
        EXPECT_EQ(view.showDropIndicator(), c.showIndicator) << c.row.toStdString();
        EXPECT_EQ(accepted, c.action != Qt::IgnoreAction) << c.row.toStdString();
        if (accepted)
        {
            EXPECT_EQ(action, c.action) << c.row.toStdString();
        }
    }

    // A payload of another process is refused, whatever the row.
    Qt::DropAction action;
    // The same row accepted the model's own data in the first case, so the refusal here comes from
    // the payload.
    EXPECT_FALSE(move(&foreign, view.visualRect(model.index(0, 0)).center(), &action));

    // A model of another kind gives no feedback: the indicator stays.
    view.setModel(&plain);
    move(own, view.visualRect(plain.index(2, 0)).center(), &action);
    EXPECT_TRUE(view.showDropIndicator());
    // Sending an event does not pass on ownership of its data, and the data was needed up to the
    // last move.
    delete own;
}

TEST(CTableView, SpansSelectAsTheirTopLeftCell)
{
    GetTestApplication();
    QStandardItemModel model(3, 3);
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++)
            model.setItem(row, column, new QStandardItem(QString("%1,%2").arg(row).arg(column)));
    CTableView view;
    view.setModel(&model);
    // The span starts at row 0, column 1 and covers two rows and two columns: the cells (0,1),
    // (0,2), (1,1) and (1,2).
    view.SetSpan(0, 1, 2, 2);
    ASSERT_TRUE(ShowAndWait(view, 400, 300));

    auto click = [&](int row, int column)
    {
        // Each click starts from an empty selection, so the result comes from that click alone.
        view.selectionModel()->clearSelection();
        // The rectangle is built from the row and column positions because visualRect gives the
        // whole span for a cell inside it. This way the click lands on the covered cell's own
        // area.
        QRect cell(view.columnViewportPosition(column), view.rowViewportPosition(row),
                   view.columnWidth(column), view.rowHeight(row));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        return view.selectionModel()->selectedIndexes();
    };
    // Qt selects the span's cells; the top-left one decides.
    EXPECT_TRUE(click(1, 2).contains(model.index(0, 1)));
    // This cell lies just outside the span, so it selects itself and nothing else.
    EXPECT_EQ(click(2, 2), QModelIndexList({model.index(2, 2)}));

    // Only the top-left item loses its selectable flag. The item at (1,1) keeps it, yet a click
    // there selects nothing, which shows that the top-left cell decides for the whole span.
    model.item(0, 1)->setFlags(Qt::ItemIsEnabled);
    EXPECT_TRUE(click(1, 1).isEmpty());
    EXPECT_TRUE(click(0, 1).isEmpty());
}
