#include "CTableView.h"

#include <QKeyEvent>

CTableView::CTableView(QWidget* parent) : QTableView(parent) {}

void CTableView::SetSpan(int row, int column, int rowCount, int columnCount)
{
    setSpan(row, column, rowCount, columnCount);
    for (int i = 0; i < rowCount; i++)
        for (int j = 0; j < columnCount; j++)
            if (i != 0 || j != 0)
                mSpans[{column + j, row + i}] = {column, row};
}

void CTableView::ClearSpans()
{
    clearSpans();
    mSpans.clear();
}

void CTableView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
    {
        QModelIndexList theIndices = selectedIndexes();
        if (!theIndices.isEmpty())
            emit deleted(theIndices);
    }
    QAbstractItemView::keyPressEvent(event);
}

QItemSelectionModel::SelectionFlags CTableView::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const
{
    QModelIndex cell = index;
    auto found = mSpans.find({index.column(), index.row()});
    if (found != mSpans.end())
        cell = index.sibling(found->second.second, found->second.first);
    if (!cell.isValid() || (cell.flags() & Qt::ItemIsSelectable) == 0)
        return QItemSelectionModel::NoUpdate;
    return QAbstractItemView::selectionCommand(cell, event);
}
