// A data browser of 100,000 rows of three columns (name, distance, date):
// sorting by name, filtering by a text (the model rebuilt from the matching
// rows, as the application's models do), and painting the viewport scrolled
// by pages; beside a plain QTreeView over a QStandardItemModel with Qt's own
// sort, filter proxy and painting. And the rebuild of a sorted model (20,000
// rows), beside Qt's clear of one.
#include "CDataBrowser.h"
#include "CDataBrowserItem.h"
#include "CStandardItemModel.h"

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>

#include <vector>

namespace
{
constexpr int kRows = 100000;

struct Row
{
    QString name;
    double distance;
    QDate date;
};

// Names with numbers in them, in no order: "Waypoint 4711 Harbour".
const std::vector<Row>& GetRows()
{
    static const std::vector<Row> rows = []()
    {
        const char* words[] = {"Harbour", "Castle", "Mill", "Bridge", "Church", "Summit", "Ford", "Quarry"};
        std::vector<Row> result;
        result.reserve(kRows);
        uint32_t seed = 12345;
        for (int n = 0; n < kRows; n++)
        {
            seed = seed * 1103515245u + 12345u;
            int number = int((seed >> 8) % 100000);
            result.push_back({QString("Waypoint %1 %2").arg(number).arg(words[(seed >> 4) % 8]),
                              double((seed >> 3) % 100000) / 10.0,
                              QDate(2000, 1, 1).addDays(int(seed % 9000))});
        }
        return result;
    }();
    return rows;
}

CDataBrowserItem* MakeCell(const QVariant& value)
{
    auto* item = new CDataBrowserItem;
    item->SetDisplayValue(value);
    return item;
}

class RowsModel : public CStandardItemModel
{
public:
    QString filter;
    size_t limit = kRows;

    void Rebuild() override
    {
        Clear();
        setColumnCount(3);
        for (const Row& row : GetRows())
        {
            if (size_t(rowCount()) == limit)
                break;
            if (!filter.isEmpty() && !row.name.contains(filter, Qt::CaseInsensitive))
                continue;
            appendRow({MakeCell(row.name), MakeCell(row.distance), MakeCell(row.date)});
        }
    }
};

void FillPlain(QStandardItemModel& model, size_t limit = kRows)
{
    model.setColumnCount(3);
    for (const Row& row : GetRows())
    {
        if (size_t(model.rowCount()) == limit)
            break;
        auto* distance = new QStandardItem;
        distance->setData(row.distance, Qt::DisplayRole);
        auto* date = new QStandardItem;
        date->setData(row.date, Qt::DisplayRole);
        model.appendRow({new QStandardItem(row.name), distance, date});
    }
}

void Paint(QAbstractItemView& view, QImage& image)
{
    QPainter painter(&image);
    view.viewport()->render(&painter);
}

void BM_DataBrowserSort100k(benchmark::State& state)
{
    GetApplication();
    RowsModel model;
    model.ResetModel();
    CDataBrowser browser;
    browser.setModel(&model);
    browser.resize(800, 600);
    for (auto _ : state)
    {
        // From the unsorted rows each time.
        state.PauseTiming();
        model.ResetModel();
        state.ResumeTiming();
        browser.SortByColumn(0, Qt::AscendingOrder);
    }
}
BENCHMARK(BM_DataBrowserSort100k)->Unit(benchmark::kMillisecond);

// The sort as a user sees it: the notices of the items whose hooks the sort
// ran are delivered, and the first page is painted.
void BM_DataBrowserSortAndPaint100k(benchmark::State& state)
{
    GetApplication();
    RowsModel model;
    model.ResetModel();
    CDataBrowser browser;
    browser.setModel(&model);
    browser.resize(800, 600);
    browser.show();
    QImage image(browser.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        state.PauseTiming();
        model.ResetModel();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        browser.SortByColumn(0, Qt::AscendingOrder);
        QCoreApplication::processEvents();
        Paint(browser, image);
    }
}
BENCHMARK(BM_DataBrowserSortAndPaint100k)->Unit(benchmark::kMillisecond);

void BM_QtTreeViewSort100k(benchmark::State& state)
{
    GetApplication();
    QStandardItemModel model;
    QTreeView view;
    view.setModel(&model);
    view.resize(800, 600);
    for (auto _ : state)
    {
        state.PauseTiming();
        model.clear();
        FillPlain(model);
        state.ResumeTiming();
        view.sortByColumn(0, Qt::AscendingOrder);
    }
}
BENCHMARK(BM_QtTreeViewSort100k)->Unit(benchmark::kMillisecond);

void BM_DataBrowserFilter100k(benchmark::State& state)
{
    GetApplication();
    RowsModel model;
    model.ResetModel();
    CDataBrowser browser;
    browser.setModel(&model);
    browser.resize(800, 600);
    const QString filters[] = {"harbour", "4711", "mill", ""};
    size_t n = 0;
    for (auto _ : state)
    {
        model.filter = filters[n++ % 4];
        model.ResetModel();
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_DataBrowserFilter100k)->Unit(benchmark::kMillisecond);

void BM_QtProxyFilter100k(benchmark::State& state)
{
    GetApplication();
    QStandardItemModel model;
    FillPlain(model);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    QTreeView view;
    view.setModel(&proxy);
    view.resize(800, 600);
    const QString filters[] = {"harbour", "4711", "mill", ""};
    size_t n = 0;
    for (auto _ : state)
    {
        proxy.setFilterFixedString(filters[n++ % 4]);
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}
BENCHMARK(BM_QtProxyFilter100k)->Unit(benchmark::kMillisecond);

// One page painted per iteration, walking down the list a page at a time.
template <typename View> void ScrollByPages(benchmark::State& state, View& view)
{
    view.resize(800, 600);
    view.show();
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = view.verticalScrollBar();
    for (auto _ : state)
    {
        int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        Paint(view, image);
    }
}

void BM_DataBrowserScrollPage100k(benchmark::State& state)
{
    GetApplication();
    RowsModel model;
    model.ResetModel();
    CDataBrowser browser;
    browser.setModel(&model);
    ScrollByPages(state, browser);
}
BENCHMARK(BM_DataBrowserScrollPage100k)->Unit(benchmark::kMillisecond);

void BM_QtTreeViewScrollPage100k(benchmark::State& state)
{
    GetApplication();
    QStandardItemModel model;
    FillPlain(model);
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setAlternatingRowColors(true);
    view.setModel(&model);
    ScrollByPages(state, view);
}
BENCHMARK(BM_QtTreeViewScrollPage100k)->Unit(benchmark::kMillisecond);
// A sorted model rebuilt: the rows go back to their build order before they
// are cleared. Qt clears a sorted model in time that grows with the square of
// its rows.
constexpr size_t kSortedRows = 20000;

void BM_DataBrowserRebuildSorted20k(benchmark::State& state)
{
    GetApplication();
    RowsModel model;
    model.limit = kSortedRows;
    model.ResetModel();
    CDataBrowser browser;
    browser.setModel(&model);
    for (auto _ : state)
    {
        state.PauseTiming();
        browser.SortByColumn(0, Qt::AscendingOrder);
        state.ResumeTiming();
        model.ResetModel();
    }
}
BENCHMARK(BM_DataBrowserRebuildSorted20k)->Unit(benchmark::kMillisecond);

void BM_QtModelRefillSorted20k(benchmark::State& state)
{
    GetApplication();
    QStandardItemModel model;
    FillPlain(model, kSortedRows);
    QTreeView view;
    view.setModel(&model);
    for (auto _ : state)
    {
        state.PauseTiming();
        view.sortByColumn(0, Qt::AscendingOrder);
        state.ResumeTiming();
        model.clear();
        FillPlain(model, kSortedRows);
    }
}
BENCHMARK(BM_QtModelRefillSorted20k)->Unit(benchmark::kMillisecond);
} // namespace
