// Paints the cells of the waypoint-type grid: group titles on a gradient
// with a line below, symbols centred on a cell background with grid lines.
#pragma once

#include <QStyledItemDelegate>

class CItemWaypointType;

class CDelegateWaypointType : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QSize GetGroupSize() { return QSize(40, 22); }
    static QSize GetTypeSize() { return QSize(40, 40); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The item behind the index, or none.
    static CItemWaypointType* GetItem(const QModelIndex& index);
};
