#include "CTreeView.h"

#include "CStandardItemModel.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>

#include <functional>

CTreeView::CTreeView(QWidget* parent) : QTreeView(parent)
{
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
    // A sort chosen in the header counts as the last sort too, so that a
    // reset keeps the order the header shows.
    connect(header(), &QHeaderView::sortIndicatorChanged, this,
            [this](int section, Qt::SortOrder)
            {
                if (isSortingEnabled())
                    mLastSortColumn = section;
            });
}

void CTreeView::setModel(QAbstractItemModel* model)
{
    QAbstractItemModel* old = this->model();
    mStandardModel = dynamic_cast<CStandardItemModel*>(model);
    QTreeView::setModel(model);

    if (old != nullptr)
    {
        disconnect(old, &QAbstractItemModel::modelAboutToBeReset, this, &CTreeView::ModelWillReset);
        disconnect(old, &QAbstractItemModel::modelReset, this, &CTreeView::ModelDidReset);
    }
    if (mStandardModel != nullptr)
    {
        connect(mStandardModel, &QAbstractItemModel::modelAboutToBeReset, this, &CTreeView::ModelWillReset);
        connect(mStandardModel, &QAbstractItemModel::modelReset, this, &CTreeView::ModelDidReset);
    }
}

void CTreeView::SortByColumn(int column, Qt::SortOrder order)
{
    sortByColumn(column, order);
    mLastSortColumn = column;
}

void CTreeView::ModelDidReset()
{
    QAbstractItemModel* current = model();
    if (!isSortingEnabled() || current == nullptr || current->rowCount() == 0 || current->columnCount() == 0)
        return;
    int column = 0;
    Qt::SortOrder order = Qt::AscendingOrder;
    if (mLastSortColumn >= 0 && mLastSortColumn < current->columnCount())
    {
        column = header()->sortIndicatorSection();
        order = header()->sortIndicatorOrder();
    }
    SortByColumn(column, order);
}

QModelIndexList CTreeView::GetExpandedItems() const
{
    QModelIndexList result;
    QAbstractItemModel* current = model();
    if (current == nullptr)
        return result;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent)
    {
        int rows = current->rowCount(parent);
        for (int row = 0; row < rows; row++)
        {
            QModelIndex index = current->index(row, 0, parent);
            if (isExpanded(index))
                result.append(index);
            if (current->hasChildren(index))
                walk(index);
        }
    };
    walk(QModelIndex());
    return result;
}

void CTreeView::SetExpandedItems(const QModelIndexList& indices)
{
    collapseAll();
    for (const QModelIndex& index : indices)
        expand(index);
}

void CTreeView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
    {
        QModelIndexList theIndices = selectedIndexes();
        if (!theIndices.isEmpty())
            emit deleted(theIndices);
    }
    QTreeView::keyPressEvent(event);
}

bool CTreeView::UpdateDropFeedback(QDropEvent* event)
{
    QModelIndex target;
    bool showIndicator = true;
    bool acceptable = true;
    if (mStandardModel != nullptr)
    {
        acceptable = CStandardItemModel::IsAcceptableDrop(event->mimeData());
        target = indexAt(event->position().toPoint());
        Qt::DropAction action =
            acceptable ? mStandardModel->GetDropAction(event->mimeData(), target) : Qt::IgnoreAction;
        if (target.isValid())
            showIndicator = action != Qt::IgnoreAction;
        event->setDropAction(action);
        mDropAction = action;
    }
    setDropIndicatorShown(showIndicator);
    if (QModelIndex(mDropTarget) != target)
    {
        viewport()->update();
        mDropTarget = target;
    }
    return acceptable;
}

void CTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!UpdateDropFeedback(event))
    {
        event->ignore();
        return;
    }
    QStringList types = model() != nullptr ? model()->mimeTypes() : QStringList();
    bool known = false;
    for (const QString& type : types)
        if (event->mimeData()->hasFormat(type))
        {
            known = true;
            break;
        }
    if (!known)
    {
        QAbstractItemView::dragEnterEvent(event);
        return;
    }
    event->accept();
    setState(QAbstractItemView::DraggingState);
}

void CTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!UpdateDropFeedback(event))
    {
        event->ignore();
        return;
    }
    QTreeView::dragMoveEvent(event);
    // Qt's move handling proposes its own action; the model's stands.
    if (mStandardModel != nullptr)
    {
        if (mDropAction != Qt::IgnoreAction)
        {
            event->setDropAction(mDropAction);
            event->accept();
        }
        else
            event->ignore();
    }
}

void CTreeView::dropEvent(QDropEvent* event)
{
    if (!UpdateDropFeedback(event))
    {
        event->ignore();
        return;
    }
    QAbstractItemView::dropEvent(event);
}
