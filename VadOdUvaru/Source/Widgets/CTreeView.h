// The library's tree view: deletion by key, drop feedback driven by the
// model, sort restore after a model reset, and saving of the expanded rows.
#pragma once

#include "CAbstractWidget.h"
#include "CStandardItemModel.h"

#include <QModelIndex>
#include <QModelIndexList>
#include <QPointer>
#include <QTreeView>

class QDropEvent;

class CTreeView : public QTreeView, public CAbstractWidget
{
    Q_OBJECT

public:
    explicit CTreeView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // QTreeView's sortByColumn, remembering the column.
    void SortByColumn(int column, Qt::SortOrder order);
    int GetLastSortColumn() const { return mLastSortColumn; }

    // Every expanded index, depth first from the root (a parent before its
    // children), column 0 only.
    QModelIndexList GetExpandedItems() const;

    // Collapses all, then expands each index.
    void SetExpandedItems(const QModelIndexList& indices);

    bool IsDragging() const { return state() == QAbstractItemView::DraggingState; }

    CStandardItemModel* GetStandardModel() const { return mStandardModel; }

public slots:
    virtual void ModelWillReset() {}
    virtual void ModelDidReset();

signals:
    void deleted(QModelIndexList theIndices);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // Shared step of the three drag events: target index, drop action and
    // whether the indicator shows; false when the data is refused.
    bool UpdateDropFeedback(QDropEvent* event);

private:
    QPersistentModelIndex mDropTarget;
    QPointer<CStandardItemModel> mStandardModel;
    int mLastSortColumn = -1;
    Qt::DropAction mDropAction = Qt::IgnoreAction;
};
