// Standard items and models: value order, lazy hooks, resets and drag
// payloads.
#include "CStandardItem.h"
#include "CStandardItemModel.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>
#include <QDataStream>
#include <QDate>
#include <QIODevice>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QUrl>

namespace
{
// An item that counts its hook calls and names itself on demand.
class CountingItem : public CStandardItem
{
public:
    explicit CountingItem(const QVariant& display = QVariant(), const QVariant& sort = QVariant())
    {
        SetDisplayValue(display);
        SetSortValue(sort);
    }

    int icons = 0;
    int texts = 0;

protected:
    void UpdateIcon() override { icons++; }
    void UpdateText() override { texts++; }
};

// A model of one column of named rows.
class ListModel : public CStandardItemModel
{
public:
    std::vector<std::pair<QString, QVariant>> rows;
    int rebuilds = 0;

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
        QVariant first, second;
        NComparison expected;
    };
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
    for (const Case& c : cases)
        EXPECT_EQ(CStandardItem::CompareValues(c.first, c.second), c.expected)
            << c.first.toString().toStdString() << " / " << c.second.toString().toStdString();
}

TEST(CStandardItemModel, SortsBySortValueThenText)
{
    GetTestApplication();
    ListModel model;
    model.rows = {{"b", 2}, {"c", 1}, {"Alpha", {}}, {"a", 2}, {"Track 10", {}}, {"track 9", {}}, {"d", 1}};
    model.ResetModel();
    model.sort(0, Qt::AscendingOrder);
    // Rows with a sort value first by it, ties by text; then the rows
    // without one by text alone, whichever side of a comparison they are on.
    EXPECT_EQ(model.GetColumn(), QStringList({"c", "d", "a", "b", "Alpha", "track 9", "Track 10"}));
    model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(model.GetColumn(), QStringList({"Track 10", "track 9", "Alpha", "b", "a", "d", "c"}));

    // A rebuild after a sort lays the rows out as it builds them.
    model.rows.emplace_back("e", 0);
    model.ResetModel();
    EXPECT_EQ(model.GetColumn(), QStringList({"b", "c", "Alpha", "a", "Track 10", "track 9", "d", "e"}));
}

TEST(CStandardItem, CheckableItemsReportThroughCheckState)
{
    GetTestApplication();
    CountingItem item(QVariant(int(Qt::Checked)));
    EXPECT_EQ(item.data(Qt::DisplayRole), QVariant(int(Qt::Checked)));
    EXPECT_FALSE(item.data(Qt::CheckStateRole).isValid());

    item.setCheckable(true);
    EXPECT_FALSE(item.data(Qt::DisplayRole).isValid());
    EXPECT_FALSE(item.data(Qt::EditRole).isValid());
    EXPECT_EQ(item.data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));

    item.setData(QVariant(int(Qt::Unchecked)), Qt::CheckStateRole);
    EXPECT_EQ(item.data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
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
    model.index(0, 0).data(Qt::DecorationRole);
    model.sort(0);
    EXPECT_EQ(changes.count(), 0);
    for (int row = 0; row < model.rowCount(); row++)
        EXPECT_EQ(static_cast<CountingItem*>(model.item(row))->icons, 1) << row;

    QCoreApplication::processEvents();
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].value<QModelIndex>(), model.index(0, 0));
    EXPECT_EQ(changes[0][1].value<QModelIndex>(), model.index(2, 0));

    // Items deleted before the notice is sent are left out of it.
    model.ResetModel();
    model.index(1, 0).data();
    model.removeRow(1);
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
    EXPECT_EQ(model.rebuilds, 2);
    EXPECT_EQ(aboutToReset.count(), 2);
    EXPECT_EQ(reset.count(), 2);
    EXPECT_EQ(model.GetColumn(), QStringList({"one", "two"}));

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

    std::unique_ptr<QMimeData> dragged(model.mimeData({model.index(1, 0), model.index(0, 0)}));
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(CStandardItemModel::GetMimeDataKeys(dragged.get()), QStringList({"query.2", "query.1"}));
    EXPECT_TRUE(CStandardItemModel::IsAcceptableDrop(dragged.get()));

    // The same payload from another process, a malformed one, and plain text
    // are refused; files and URLs from anywhere are taken.
    QByteArray foreign;
    QDataStream stream(&foreign, QIODevice::WriteOnly);
    stream << qint64(QCoreApplication::applicationPid() + 1) << QStringList({"query.1"});
    QMimeData other, broken, text, files;
    other.setData(kCLibraryItemsMimeType, foreign);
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
    EXPECT_EQ(model.mimeData({model.index(0, 0)}), nullptr);
}
