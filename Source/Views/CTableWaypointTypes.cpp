/*
 * Fits a grid of symbol cells to the width of the view and keeps one type selected while the grid
 * changes shape. SetModel and each resize lead to LayOutColumns, which notes the selected type,
 * has the model rebuild its rows if the column count differs, restores spans and widths, and
 * selects the type again through SelectType. The type number carries the selection across a
 * rebuild, since cell positions change with the column count.
 */
#include "CTableWaypointTypes.h"

#include "CDelegateWaypointType.h"
#include "CItemWaypointType.h"
#include "CModelWaypointTypes.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

CTableWaypointTypes::CTableWaypointTypes(QWidget* parent) : CTableView(parent)
{
    horizontalHeader()->hide();
    // The columns fill the width exactly, however narrow.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->hide();
    setShowGrid(false);
    setItemDelegate(new CDelegateWaypointType(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

CTableWaypointTypes::~CTableWaypointTypes() = default;

void CTableWaypointTypes::SetModel(CModelWaypointTypes* model)
{
    mModel = model;
    setModel(model);
    LayOutColumns();
}

int CTableWaypointTypes::GetColumnCountForWidth(int width)
{
    // A width of 200 gives 200 / 48 = 4 columns; a width of 30 gives 0, raised to 1 so that later
    // divisions by the count are valid.
    return std::max(1, width / kWaypointTypeCellSize);
}

int CTableWaypointTypes::GetUsableWidth() const
{
    // The scroll bar's room is set aside whether or not the bar shows, so its appearance does not
    // alter the column count.
    return width() - verticalScrollBar()->sizeHint().width() - 1;
}

void CTableWaypointTypes::SelectType(int32_t type)
{
    if (mModel == nullptr)
        return;
    const QModelIndex cell = mModel->GetIndexOfSymbol(type);
    if (!cell.isValid())
        return;
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    // The title row of the cell's category: the last title row above it.
    int titleRow = 0;
    // Taking the maximum works for title rows in whatever order; row 0 is used if none precedes
    // the cell.
    for (int row : mModel->GetTitleRows())
        if (row <= cell.row())
            titleRow = std::max(titleRow, row);
    // The order matters: the title goes to the top first, then the second call scrolls further
    // only if the cell is still out of view, as in a category taller than the view.
    scrollTo(mModel->index(titleRow, 0), QAbstractItemView::PositionAtTop);
    scrollTo(cell, QAbstractItemView::EnsureVisible);
}

int32_t CTableWaypointTypes::GetSelectedType() const
{
    if (mModel == nullptr || selectionModel() == nullptr)
        return 0;
    QModelIndexList selected = selectionModel()->selectedIndexes();
    // Qt promises no order for selected indexes; sorting puts them by row, then column, so "first"
    // is well defined.
    std::sort(selected.begin(), selected.end());
    for (const QModelIndex& index : selected)
    {
        CItemWaypointType* item = CDelegateWaypointType::GetItem(index);
        if (item != nullptr && item->GetSymbol())
            return *item->GetSymbol();
    }
    return 0;
}

void CTableWaypointTypes::LayOutColumns()
{
    if (mModel == nullptr)
        return;
    // The type must be read before the model is rebuilt, because the rebuild loses the selection.
    const int32_t selected = GetSelectedType();
    const int usable = std::max(0, GetUsableWidth());
    const int columns = GetColumnCountForWidth(usable);
    const int cellWidth = std::max(1, usable / columns);
    if (columns != mModel->GetColumnCount())
    {
        // The rebuild empties the selection; nobody is to take that for a
        // choice of no type.
        const QSignalBlocker blocker(selectionModel());
        mModel->SetColumnCount(columns);
        ClearSpans();
    }
    resizeRowsToContents();
    // Spans are set only where they differ, and not for a single column, where a title already
    // fills its row.
    for (int row : mModel->GetTitleRows())
        if (columns > 1 && columnSpan(row, 0) != columns)
            SetSpan(row, 0, 1, columns);
    for (int column = 0; column + 1 < columns; ++column)
        setColumnWidth(column, cellWidth);
    // The last column takes the remainder of the division. With 210 usable pixels, four columns
    // get 52 each and the last 210 - 3 * 52 = 54.
    setColumnWidth(columns - 1, std::max(cellWidth, usable - (columns - 1) * cellWidth));
    if (selected != 0)
        SelectType(selected);
}

void CTableWaypointTypes::resizeEvent(QResizeEvent* event)
{
    CTableView::resizeEvent(event);
    LayOutColumns();
}
