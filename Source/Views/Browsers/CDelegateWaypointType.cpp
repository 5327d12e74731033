#include "CDelegateWaypointType.h"

#include "CItemWaypointType.h"
#include "QtBundle.h"

#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QStandardItemModel>

namespace
{
const QColor kGridColor(200, 200, 200);

const QImage& CellImage(bool selected)
{
    static const QImage normal = LoadBundleImage("WaypointCellNormal.png", "");
    static const QImage chosen = LoadBundleImage("WaypointCellSelected.png", "");
    return selected ? chosen : normal;
}
} // namespace

CItemWaypointType* CDelegateWaypointType::GetItem(const QModelIndex& index)
{
    auto* model = qobject_cast<const QStandardItemModel*>(index.model());
    return model == nullptr ? nullptr : dynamic_cast<CItemWaypointType*>(model->itemFromIndex(index));
}

QSize CDelegateWaypointType::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != 0)
        return sizeHint(option, index.siblingAtColumn(0));
    CItemWaypointType* item = GetItem(index);
    return item != nullptr && item->IsTitle() ? GetGroupSize() : GetTypeSize();
}

void CDelegateWaypointType::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    CItemWaypointType* item = GetItem(index);
    const QRect rect = option.rect;
    painter->save();
    if (item != nullptr && item->IsTitle())
    {
        QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
        gradient.setColorAt(0.0, QColor(238, 238, 238));
        gradient.setColorAt(1.0, QColor(214, 214, 214));
        painter->fillRect(rect, gradient);
        QFont font = option.font;
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(QColor(64, 64, 64));
        painter->drawText(rect.adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data().toString());
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(kGridColor);
        painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        painter->restore();
        return;
    }

    const QImage& background = CellImage((option.state & QStyle::State_Selected) != 0);
    if (!background.isNull())
        painter->drawImage(rect, background);
    else if (option.state & QStyle::State_Selected)
        painter->fillRect(rect, option.palette.highlight());
    QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    bool hasIcon = !icon.isNull();
    if (hasIcon)
        icon.paint(painter, rect, Qt::AlignCenter);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(kGridColor);
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    if (index.column() == 0 || hasIcon)
        painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    if (index.column() != 0 && hasIcon)
        painter->drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
    painter->restore();
}
