// The library's table view: deletion by key, and spanned cells that select as
// the top-left cell of their span.
#pragma once

#include "CAbstractWidget.h"

#include <QModelIndexList>
#include <QTableView>

#include <map>
#include <utility>

class CTableView : public QTableView, public CAbstractWidget
{
    Q_OBJECT

public:
    explicit CTableView(QWidget* parent = nullptr);

    // QTableView's setSpan, remembering which cells the span covers.
    void SetSpan(int row, int column, int rowCount, int columnCount);
    // QTableView's clearSpans, forgetting the covered cells too.
    void ClearSpans();

signals:
    void deleted(QModelIndexList theIndices);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    // (column, row) of a covered cell to (column, row) of its span's
    // top-left cell, which is not itself in the map.
    std::map<std::pair<int, int>, std::pair<int, int>> mSpans;
};
