// Standard items and models: value order, lazy hooks, resets and drag
// payloads.
#include "CStandardItem.h"
#include "CStandardItemModel.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include <QCoreApplication>
#include <QDataStream>
#include <QDate>
#include <QIODevice>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QUrl>

namespace
{
// An item that counts its hook calls and names itself on demand.
class CountingItem : public CStandardItem
{
public:
    // An invalid QVariant stands for a value that is not set, so an item can have a text without a
    // sort value.
    explicit CountingItem(const QVariant& display = QVariant(), const QVariant& sort = QVariant())
    {
        SetDisplayValue(display);
        SetSortValue(sort);
    }

    int icons = 0;
    int texts = 0;

protected:
    // Both hooks just count and set no values, so the texts seen in the tests come from the
    // constructor or from setData.
    void UpdateIcon() override { icons++; }
    void UpdateText() override { texts++; }
};

// A model of one column of named rows.
class ListModel : public CStandardItemModel
{
public:
    std::vector<std::pair<QString, QVariant>> rows;
    int rebuilds = 0;

    // Reached through ResetModel. It starts with Clear, so a second reset replaces the rows
    // instead of adding to them; appendRow hands each new item to the model.
    void Rebuild() override
    {
        rebuilds++;
        Clear();
        for (const auto& [name, sort] : rows)
            appendRow(new CountingItem(name, sort));
    }

    QStringList GetColumn() const
    {
        QStringList names;
        for (int row = 0; row < rowCount(); row++)
            names.append(index(row, 0).data().toString());
        return names;
    }
};
} // namespace

TEST(CStandardItem, ValueOrder)
{
    GetTestApplication();
    struct Case
    {
        // A missing value counts as greater than whatever it is compared with, even another
        // missing value. Two missing values are therefore not equal, and swapping them does not
        // swap the answer.
        QVariant first, second;
        NComparison expected;
    };
    // Numbers compare as numbers: 2 is below "10", which as text would be above it, and 1 << 63
    // stays positive as an unsigned value. Texts ignore ASCII case and read digit runs as numbers,
    // so "file2" comes before "file10". When the numbers are equal, more leading zeros come first,
    // so "a01b" precedes "a1b". "Émile" follows "Zed" because É lies beyond the ASCII letters.
    const Case cases[] = {
        {QVariant(), QVariant(1), kNCompareGreaterThan},
        {QVariant(), QVariant(), kNCompareGreaterThan},
        {QVariant(1), QVariant(), kNCompareLessThan},
        {QVariant(2), QVariant(10), kNCompareLessThan},
        {QVariant(2), QVariant("10"), kNCompareLessThan}, // converted to the first type
        {QVariant(-1.5), QVariant(-2.5), kNCompareGreaterThan},
        {QVariant(qulonglong(1) << 63), QVariant(qulonglong(1)), kNCompareGreaterThan},
        {QVariant(false), QVariant(true), kNCompareLessThan},
        {QVariant(QChar('b')), QVariant(QChar('a')), kNCompareGreaterThan},
        {QVariant(QDate(2020, 5, 1)), QVariant(QDate(2019, 12, 31)), kNCompareGreaterThan},
        {QVariant("file2"), QVariant("file10"), kNCompareLessThan},
        {QVariant("Track 9 b"), QVariant("track 9 a"), kNCompareGreaterThan},
        {QVariant("ABC"), QVariant("abc"), kNCompareEqualTo},
        {QVariant("a01b"), QVariant("a1b"), kNCompareLessThan},
        {QVariant("Zed"), QVariant("apple"), kNCompareGreaterThan},
        {QVariant("Émile"), QVariant("Zed"), kNCompareGreaterThan}, // no folding beyond ASCII
        // Other types compare as text in code-point order: upper case first.
        {QVariant(QByteArray("B")), QVariant(QByteArray("a")), kNCompareLessThan},
    };
    // Each failure prints both values as text, which is enough to find the case in the table.
    for (const Case& c : cases)
        EXPECT_EQ(CStandardItem::CompareValues(c.first, c.second), c.expected)
            << c.first.toString().toStdString() << " / " << c.second.toString().toStdString();
}

TEST(CStandardItemModel, SortsBySortValueThenText)
{
    GetTestApplication();
    ListModel model;
    // "c" and "d" share the sort value 1, "a" and "b" share 2, and three rows have none. Ascending
    // order takes the pairs first, each settled by text, and then Alpha, track 9 and Track 10,
    // with 9 before 10 as a number.
    model.rows = {{"b", 2}, {"c", 1}, {"Alpha", {}}, {"a", 2}, {"Track 10", {}}, {"track 9", {}}, {"d", 1}};
    model.ResetModel();
    model.sort(0, Qt::AscendingOrder);
    // Rows with a sort value first by it, ties by text; then the rows
    // without one by text alone, whichever side of a comparison they are on.
    EXPECT_EQ(model.GetColumn(), QStringList({"c", "d", "a", "b", "Alpha", "track 9", "Track 10"}));
    // Descending order is the exact reverse, so the rows without a sort value now come first and
    // not last.
    model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(model.GetColumn(), QStringList({"Track 10", "track 9", "Alpha", "b", "a", "d", "c"}));

    // A rebuild after a sort lays the rows out as it builds them.
    model.rows.emplace_back("e", 0);
    // The sort is not applied again by a reset. "e" has the lowest sort value, 0, and would lead a
    // sorted list, yet it stays at the end where Rebuild put it.
    model.ResetModel();
    EXPECT_EQ(model.GetColumn(), QStringList({"b", "c", "Alpha", "a", "Track 10", "track 9", "d", "e"}));
}

TEST(CStandardItem, CheckableItemsReportThroughCheckState)
{
    GetTestApplication();
    CountingItem item(QVariant(int(Qt::Checked)));
    EXPECT_EQ(item.data(Qt::DisplayRole), QVariant(int(Qt::Checked)));
    EXPECT_FALSE(item.data(Qt::CheckStateRole).isValid());

    // The stored value does not change here, only the role that reports it: the display and edit
    // roles go empty, and the same integer appears as the check state.
    item.setCheckable(true);
    EXPECT_FALSE(item.data(Qt::DisplayRole).isValid());
    EXPECT_FALSE(item.data(Qt::EditRole).isValid());
    EXPECT_EQ(item.data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));

    item.setData(QVariant(int(Qt::Unchecked)), Qt::CheckStateRole);
    EXPECT_EQ(item.data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
    // Setting the check state ran the text hook once. Setting the decoration afterwards must not
    // run it, so the count stays at 1.
    EXPECT_EQ(item.texts, 1);
    item.setData(QVariant("icon"), Qt::DecorationRole);
    EXPECT_EQ(item.data(Qt::DecorationRole), QVariant("icon"));
    EXPECT_EQ(item.texts, 1);
}

TEST(CStandardItemModel, IconHookRunsOnceAndNotifiesAfterwards)
{
    GetTestApplication();
    ListModel model;
    model.rows = {{"b", {}}, {"a", {}}, {"c", {}}};
    model.ResetModel();
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    // Reading and sorting touch every item; the notice waits for the loop.
    EXPECT_EQ(model.index(0, 0).data().toString(), "b");
    // Row 0 is read a second time here and touched again by the sort, and its icon hook must still
    // have run just once.
    model.index(0, 0).data(Qt::DecorationRole);
    model.sort(0);
    EXPECT_EQ(changes.count(), 0);
    // Rows 1 and 2 were not read directly, so it was the sort that ran their hooks.
    for (int row = 0; row < model.rowCount(); row++)
        EXPECT_EQ(static_cast<CountingItem*>(model.item(row))->icons, 1) << row;

    QCoreApplication::processEvents();
    // One signal covers all three items with a range from row 0 to row 2, in place of one signal
    // per item. The indexes are those after the sort.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].value<QModelIndex>(), model.index(0, 0));
    EXPECT_EQ(changes[0][1].value<QModelIndex>(), model.index(2, 0));

    // Items deleted before the notice is sent are left out of it.
    model.ResetModel();
    // Reading the item runs its hook and leaves a notice waiting; removeRow then deletes the item
    // before the event loop gets to send it.
    model.index(1, 0).data();
    model.removeRow(1);
    // Clears what the spy has heard so far, so the count below covers the event loop pass alone.
    changes.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 0);

    // In a model of Qt's own the notice waits too, and a model gone by then
    // is passed over.
    for (bool keep : {true, false})
    {
        auto plain = std::make_unique<QStandardItemModel>();
        plain->appendRow(new CountingItem("x"));
        QSignalSpy plainChanges(plain.get(), &QAbstractItemModel::dataChanged);
        plain->index(0, 0).data();
        EXPECT_EQ(plainChanges.count(), 0);
        // The model is deleted together with its item while the notice is waiting. The spy
        // outlives the model and still answers, with a count of 0.
        if (!keep)
            plain.reset();
        QCoreApplication::processEvents();
        EXPECT_EQ(plainChanges.count(), keep ? 1 : 0);
    }
}

TEST(CStandardItemModel, ResetRebuildsInsideOneResetAndClearIsSilent)
{
    GetTestApplication();
    ListModel model;
    model.rows = {{"one", {}}, {"two", {}}};
    QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.ResetModel();
    model.ResetModel();
    // Two calls give two rebuilds and two pairs of reset signals, so each rebuild happens within a
    // single reset. The column holds two names and not four, because the old rows were cleared.
    EXPECT_EQ(model.rebuilds, 2);
    EXPECT_EQ(aboutToReset.count(), 2);
    EXPECT_EQ(reset.count(), 2);
    EXPECT_EQ(model.GetColumn(), QStringList({"one", "two"}));

    // Called outside ResetModel, Clear empties the model without a reset signal, so the count
    // stays at 2. It must not leave the model's signals blocked either, or later changes would go
    // unnoticed by views.
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(reset.count(), 2);
    EXPECT_FALSE(model.signalsBlocked());
}

TEST(CStandardItemModel, DragPayloadsCarryKeysOfThisProcessOnly)
{
    GetTestApplication();
    ListModel model;
    model.rows = {{"one", {}}, {"two", {}}};
    model.ResetModel();
    model.item(0)->setData(QString("query.1"), kCItemKeyRole);
    model.item(1)->setData(QString("query.2"), kCItemKeyRole);

    // mimeData passes ownership to its caller, hence the unique_ptr. The keys come out in the
    // order of the indexes given, row 1 before row 0, and not in row order.
    std::unique_ptr<QMimeData> dragged(model.mimeData({model.index(1, 0), model.index(0, 0)}));
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(CStandardItemModel::GetMimeDataKeys(dragged.get()), QStringList({"query.2", "query.1"}));
    EXPECT_TRUE(CStandardItemModel::IsAcceptableDrop(dragged.get()));

    // The same payload from another process, a malformed one, and plain text
    // are refused; files and URLs from anywhere are taken.
    QByteArray foreign;
    QDataStream stream(&foreign, QIODevice::WriteOnly);
    // Written by hand in the payload's layout: the process id as a qint64, then the list of keys.
    // An id one higher than our own makes it the payload of another process, although it is
    // otherwise well formed.
    stream << qint64(QCoreApplication::applicationPid() + 1) << QStringList({"query.1"});
    QMimeData other, broken, text, files;
    other.setData(kCLibraryItemsMimeType, foreign);
    // Two bytes are too few for the 8-byte process id, so reading the payload fails at its first
    // field.
    broken.setData(kCLibraryItemsMimeType, QByteArray("\x01\x02", 2));
    text.setText("query.1");
    files.setUrls({QUrl::fromLocalFile("/tmp/a.gpx")});
    EXPECT_TRUE(CStandardItemModel::GetMimeDataKeys(&other).isEmpty());
    EXPECT_FALSE(CStandardItemModel::IsAcceptableDrop(&other));
    EXPECT_FALSE(CStandardItemModel::IsAcceptableDrop(&broken));
    EXPECT_FALSE(CStandardItemModel::IsAcceptableDrop(&text));
    EXPECT_TRUE(CStandardItemModel::IsAcceptableDrop(&files));

    // Rows without a key drag nothing.
    model.item(0)->setData(QVariant(), kCItemKeyRole);
    // The result is a null pointer, not an empty payload; Qt's item views start no drag when they
    // get null.
    EXPECT_EQ(model.mimeData({model.index(0, 0)}), nullptr);
}

namespace
{
// Holds the number a row had when it was built, so a test can recognise the row wherever a sort
// has put it, even when its texts are not unique.
constexpr int kRowIdRole = Qt::UserRole + 7;

// A model of rows given cell by cell: display and sort values per column,
// each row tagged with its number.
class TableModel : public CStandardItemModel
{
public:
    // Indexed by row and then by column; the pair in a cell is its display value and its sort
    // value.
    std::vector<std::vector<std::pair<QVariant, QVariant>>> rows;

    void Rebuild() override
    {
        Clear();
        for (size_t row = 0; row < rows.size(); row++)
        {
            QList<QStandardItem*> cells;
            for (const auto& [display, sort] : rows[row])
            {
                auto* item = new CountingItem(display, sort);
                // Every cell of a row gets the same number, so any column that still has an item
                // can identify the row.
                item->setData(int(row), kRowIdRole);
                cells.append(item);
            }
            appendRow(cells);
        }
    }

    std::vector<int> GetRowIds() const
    {
        std::vector<int> ids;
        for (int row = 0; row < rowCount(); row++)
            ids.push_back(index(row, 0).data(kRowIdRole).toInt());
        return ids;
    }

    // The order of a stable sort that asks Compare of every pair.
    std::vector<int> GetComparedOrder(int column, Qt::SortOrder order) const
    {
        // Starts from the present order of the rows, since a stable sort leaves equal rows in the
        // order it finds them. The method therefore has to be called before the model itself is
        // sorted.
        std::vector<int> ids;
        for (int row = 0; row < rowCount(); row++)
            ids.push_back(index(row, 0).data(kRowIdRole).toInt());
        std::vector<std::unique_ptr<CountingItem>> cells;
        // Separate items built from the source table, so cells[id] belongs to the row built with
        // that number, wherever the row now stands in the model. Comparing them does not touch the
        // model's own items.
        for (const auto& row : rows)
            cells.push_back(
                std::make_unique<CountingItem>(row[size_t(column)].first, row[size_t(column)].second));
        std::stable_sort(ids.begin(), ids.end(),
                         [&](int a, int b)
                         {
                             // Descending order swaps the two operands and does not reverse a
                             // finished ascending result. Rows that compare equal are "not less"
                             // either way round, so ties keep their present order in both
                             // directions.
                             const CountingItem& left = *cells[size_t(order == Qt::AscendingOrder ? a : b)];
                             const CountingItem& right = *cells[size_t(order == Qt::AscendingOrder ? b : a)];
                             return left.Compare(right) == kNCompareLessThan;
                         });
        return ids;
    }
};
} // namespace

TEST(CStandardItemModel, SortGivesTheOrderOfPairwiseComparison)
{
    GetTestApplication();
    // The names built from this differ only after the long shared beginning, where the digit runs
    // must still count as numbers: "9 z" comes before "12 a".
    const QString longText = "A long common beginning of a name, well past any prefix ";
    // Column 0: texts with digit runs, case, leading zeros, ties, texts
    // beyond ASCII and long ones, some rows with a sort value. Column 1:
    // numbers with ties and both zeros. Column 2: dates, some missing.
    // Column 3: mixed types.
    const std::vector<std::tuple<QVariant, QVariant, QVariant, QVariant, QVariant>> table = {
        {"Track 10", {}, 2.5, QDate(2020, 1, 2), 4},
        {"track 9", {}, -1.0, QDate(2019, 5, 1), "10"},
        {"Track 09", {}, 0.0, {}, 3},
        {"Track 9", {}, -0.0, QDate(2020, 1, 2), "a"},
        {"b", 2, 2.5, QDate(2018, 1, 1), 2.5},
        {"a", 2, 1e300, {}, {}},
        {"c", 1, -1e-300, QDate(2020, 1, 2), "9"},
        {"", {}, 7.0, QDate(1900, 3, 3), 1},
        {{}, {}, 2.5, QDate(2020, 1, 2), {}},
        {"Émile 2", {}, -1.0, QDate(2019, 5, 1), QDate(2020, 1, 1)},
        {"Émile 10", {}, 3.0, {}, "x"},
        {longText + "12 b", {}, 1.0, QDate(2019, 5, 2), 7},
        {longText + "12 a", {}, 1.0, QDate(2019, 5, 2), 7},
        {longText + "012 a", {}, 1.0, QDate(2019, 5, 2), 7},
        {longText + "9 z", {}, 1.0, QDate(2019, 5, 2), 7},
        {"x00100y", {}, 0.5, QDate(2021, 1, 1), "b"},
        {"x100y", {}, 0.5, QDate(2021, 1, 1), "b"},
        {"x100", {}, 0.5, QDate(2021, 1, 1), "b"},
        {"x0100z", {}, 0.5, QDate(2021, 1, 1), "b"},
        {"x 100", {}, 0.5, QDate(2021, 1, 1), "b"},
        {"x~", 1, 4.0, QDate(2021, 1, 1), "b"},
        {"track 9", {}, -1.0, QDate(2019, 5, 1), "10"},
        {"Track 10", {}, 2.5, QDate(2020, 1, 2), 4},
    };
    TableModel model;
    // Only the name column has sort values. The empty second half of the other pairs makes those
    // columns sort by what they display.
    for (const auto& [name, sort, number, date, mixed] : table)
        model.rows.push_back({{name, sort}, {number, {}}, {date, {}}, {mixed, {}}});
    model.ResetModel();

    // Four columns in two directions give eight sorts on one model, each starting from the order
    // the previous one left behind.
    for (int column = 0; column < 4; column++)
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder})
        {
            // From a sorted state as well as from the build order.
            std::vector<int> expected = model.GetComparedOrder(column, order);
            // The expected order was worked out just before this call. Computed afterwards, it
            // would begin with the sorted rows and take over whatever order the sort gave to ties.
            model.sort(column, order);
            EXPECT_EQ(model.GetRowIds(), expected) << "column " << column << ", order " << order;
        }
}

// Items whose texts are made by their hook sort by those texts, also when
// none was asked for before the sort.
TEST(CStandardItemModel, SortRunsTheHooksBeforeReadingValues)
{
    GetTestApplication();
    class LazyItem : public CStandardItem
    {
    public:
        explicit LazyItem(const QString& name) : mName(name) {}

    protected:
        // The name becomes the display value here and nowhere else, so an item whose hook has not
        // run has no text to sort by.
        void UpdateIcon() override { SetDisplayValue(mName); }

    private:
        QString mName;
    };
    class LazyModel : public CStandardItemModel
    {
    public:
        QStringList names;
        void Rebuild() override
        {
            Clear();
            for (const QString& name : names)
                appendRow(new LazyItem(name));
        }
    } model;
    model.names = {"Mill 10", "Abbey", "Mill 9", "Castle"};
    model.ResetModel();
    // The first thing to touch the new items. If the sort read the values before running the
    // hooks, it would find them all empty and could not produce the order expected below.
    model.sort(0, Qt::AscendingOrder);
    QStringList shown;
    for (int row = 0; row < model.rowCount(); row++)
        shown.append(model.index(row, 0).data().toString());
    EXPECT_EQ(shown, (QStringList{"Abbey", "Castle", "Mill 9", "Mill 10"}));
}

TEST(CStandardItemModel, SelectionAndPersistentIndexesFollowTheirRowsThroughASort)
{
    GetTestApplication();
    TableModel model;
    // 300 rows share 101 names and 7 numbers, so both columns are full of ties: rows 3, 104 and
    // 205 are all "Waypoint 10". Only the row number can tell whether an index still belongs to
    // its own row.
    for (int row = 0; row < 300; row++)
        model.rows.push_back({{QString("Waypoint %1").arg((row * 37) % 101), {}}, {row % 7, {}}});
    model.ResetModel();

    QItemSelectionModel selection(&model);
    for (int row : {3, 150, 299})
        selection.select(model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QPersistentModelIndex tracked(model.index(42, 1));

    QSignalSpy aboutToChange(&model, &QAbstractItemModel::layoutAboutToBeChanged);
    QSignalSpy changed(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Two sorts by different columns move the rows twice. Each must be announced as one layout
    // change; a reset would throw away the selection and the persistent indexes.
    model.sort(0, Qt::AscendingOrder);
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(aboutToChange.count(), 2);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(reset.count(), 0);

    std::vector<int> selected;
    // Asks for the selected rows through column 1, which works because whole rows were selected.
    // The numbers are sorted before the comparison, as their order is of no interest.
    for (const QModelIndex& index : selection.selectedRows(1))
        selected.push_back(index.data(kRowIdRole).toInt());
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, std::vector<int>({3, 150, 299}));
    ASSERT_TRUE(tracked.isValid());
    // The index must keep its column as well as its row: it was taken from column 1 and must not
    // slip to the column sorted by.
    EXPECT_EQ(tracked.column(), 1);
    EXPECT_EQ(tracked.data(kRowIdRole).toInt(), 42);
}

TEST(CStandardItemModel, RowsWithoutACellToSortByGoLastAndCellsKeepTheirIndexes)
{
    GetTestApplication();
    TableModel model;
    // The names run down from "Row 7" to "Row 0" while the ids run up, so sorting by name in
    // ascending order reverses the ids.
    for (int row = 0; row < 8; row++)
        model.rows.push_back({{QString("Row %1").arg(7 - row), {}}, {row, {}}});
    model.ResetModel();
    // Rows 2 and 5 have nothing in the column sorted by.
    for (int row : {2, 5})
        delete model.takeItem(row, 0);
    // empty belongs to a row whose first cell is gone, named to a row that still has it. Both
    // point into column 1, where each row keeps its item.
    QPersistentModelIndex empty(model.index(5, 1)), named(model.index(0, 1));

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The six rows with a cell turn round between the two directions. Rows 2 and 5 stay at the end
    // both times and keep their order, so descending is not a plain reversal here.
    const std::vector<std::pair<Qt::SortOrder, std::vector<int>>> cases = {
        {Qt::AscendingOrder, {7, 6, 4, 3, 1, 0, 2, 5}},
        {Qt::DescendingOrder, {0, 1, 3, 4, 6, 7, 2, 5}},
    };
    for (const auto& [order, ids] : cases)
    {
        model.sort(0, order);
        std::vector<int> rowIds;
        for (int row = 0; row < model.rowCount(); row++)
        {
            // Read from column 1, because two rows have no item in column 0 to hold the number.
            rowIds.push_back(model.index(row, 1).data(kRowIdRole).toInt());
            // Each item knows where it now stands.
            for (int column = 0; column < 2; column++)
            {
                // Null for the two cells that were taken out. The other items must report the
                // position at which the model finds them, or later index lookups would reach the
                // wrong row.
                QStandardItem* item = model.item(row, column);
                EXPECT_TRUE(item == nullptr || item->index() == model.index(row, column));
            }
        }
        EXPECT_EQ(rowIds, ids) << "order " << order;
        EXPECT_EQ(empty.data(kRowIdRole).toInt(), 5);
        EXPECT_EQ(named.data(kRowIdRole).toInt(), 0);
        // The place of id 0 in the expected list: row 5 in ascending order and row 0 in descending
        // order.
        EXPECT_EQ(named.row(), int(std::find(ids.begin(), ids.end(), 0) - ids.begin()));
    }
    // The sort must move the cells without reporting rows removed or inserted, or data changed.
    // The event loop does not run in this test, so the items' delayed notices play no part.
    EXPECT_EQ(removed.count() + inserted.count() + changed.count(), 0);
}

namespace
{
// Two levels: groups of named children.
class TreeModel : public CStandardItemModel
{
public:
    // Builds the groups as b, c, a and the children as 3, 1, 2, so both levels start out of order
    // and a sort that stopped at the top level would be noticed.
    void Rebuild() override
    {
        Clear();
        for (const char* group : {"b", "c", "a"})
        {
            auto* parent = new CountingItem(QString(group));
            for (int child : {3, 1, 2})
                parent->appendRow(new CountingItem(QString("%1 %2").arg(group).arg(child)));
            appendRow(parent);
        }
    }
};
} // namespace

TEST(CStandardItemModel, TreesSortEveryLevelAndKeepTheirPersistentIndexes)
{
    GetTestApplication();
    TreeModel model;
    model.ResetModel();
    QPersistentModelIndex child(model.index(2, 0, model.index(0, 0))); // "b 2"
    QSignalSpy changed(&model, &QAbstractItemModel::layoutChanged);
    model.sort(0, Qt::AscendingOrder);
    // Four lists of rows are sorted, the groups and the children of each, yet the model announces
    // a single layout change for the whole tree.
    EXPECT_EQ(changed.count(), 1);

    QStringList names;
    for (int row = 0; row < model.rowCount(); row++)
    {
        // Walks each group and then its children, so the flat list shows the order of both levels
        // and that the children stayed with their own group.
        QModelIndex parent = model.index(row, 0);
        names.append(parent.data().toString());
        for (int at = 0; at < model.rowCount(parent); at++)
            names.append(model.index(at, 0, parent).data().toString());
    }
    EXPECT_EQ(names,
              QStringList({"a", "a 1", "a 2", "a 3", "b", "b 1", "b 2", "b 3", "c", "c 1", "c 2", "c 3"}));
    ASSERT_TRUE(child.isValid());
    EXPECT_EQ(child.data().toString(), "b 2");
    // "b 2" started as row 2 of the first group. Sorted, its group is second after "a" and it is
    // second after "b 1", so both row numbers become 1.
    EXPECT_EQ(child.row(), 1);
    EXPECT_EQ(child.parent().row(), 1);
}
