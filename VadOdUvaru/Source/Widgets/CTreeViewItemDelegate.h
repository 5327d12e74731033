// The item delegate base of the library's tree views, with the index tests
// its subclasses lay rows out by.
#pragma once

#include <QStyledItemDelegate>

class CTreeViewItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CTreeViewItemDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    static bool HasParent(const QModelIndex& index) { return index.parent().isValid(); }
    static bool HasChildren(const QModelIndex& index)
    {
        return index.model() != nullptr && index.model()->index(0, 0, index).isValid();
    }
    static bool HasDecoration(const QModelIndex& index) { return index.data(Qt::DecorationRole).isValid(); }

    // 0 outside column 0, else the number of valid ancestors.
    static int GetDepth(const QModelIndex& index);
};
