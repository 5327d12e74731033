/*
 * Lays out and paints the rows of a source list, as captions for groups and as icon, text and
 * gadget for entries. IsGroup picks between the two looks, and GetTextRect gives painting and
 * inline editing the same text area, so an editor opens over the text it replaces. The gadget's
 * place follows from the row rectangle alone. No state is kept between calls: what varies is read
 * from the index and the style option.
 */
#include "CSourceListDelegate.h"

#include "CCanvasQt.h"
#include "CSourceListGadget.h"
#include "QtConversions.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace
{
const QColor kGroupText(112, 126, 140);
const QColor kGroupShadow(255, 255, 255, 200);
const QColor kEntryText(0, 0, 0);
const QColor kSelectedText(255, 255, 255);

constexpr int kLeftMargin = 6;
constexpr int kGap = 4;
constexpr int kRightMargin = 6;
} // namespace

bool CSourceListDelegate::IsGroup(const QModelIndex& index)
{
    return index.isValid() && !HasParent(index) && (index.flags() & Qt::ItemIsSelectable) == 0;
}

QRect CSourceListDelegate::GetGadgetRect(const QRect& rowRect)
{
    // QRect's right() is the last pixel inside, hence the + 1. In a row 200 wide and 22 high at 0,
    // 0 the gadget gets x = 199 - 6 - 16 + 1 = 178 and y = 10 - 8 + 1 = 3, which leaves 6 pixels
    // free at the right and 3 above and below.
    QSize size = CSourceListGadget::GetSize();
    return QRect(rowRect.right() - kRightMargin - size.width() + 1,
                 rowRect.center().y() - size.height() / 2 + 1, size.width(), size.height());
}

QSize CSourceListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(IsGroup(index) ? kGroupHeight : kEntryHeight);
    return size;
}

QRect CSourceListDelegate::GetTextRect(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QRect rect = option.rect.adjusted(kLeftMargin, 0, -kRightMargin, 0);
    if (IsGroup(index))
        return rect;
    // Without an icon the text starts at the margin; with one it moves 6 + 16 + 4 = 26 pixels in
    // from the row's left edge.
    if (HasDecoration(index))
        rect.setLeft(rect.left() + kIconSize + kGap);
    if (CSourceListGadget::GetGadget(index) != nullptr)
        rect.setRight(GetGadgetRect(option.rect).left() - kGap);
    return rect;
}

void CSourceListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    // The option is const, so a copy takes the text, icon and font that initStyleOption reads from
    // the index.
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    QRect textRect = GetTextRect(item, index);

    if (IsGroup(index))
    {
        QFont font = item.font;
        font.setBold(true);
        font.setPixelSize(11);
        font.setCapitalization(QFont::AllUppercase);
        painter->setFont(font);
        QRect lower = textRect.adjusted(0, 4, 0, 4);
        // Elided with the bold, resized font, since the widths of the row's own font would cut the
        // text at the wrong place.
        QString text = QFontMetrics(font).elidedText(item.text, Qt::ElideRight, textRect.width());
        // The shadow goes first, one pixel lower, so that the caption covers all but its lower
        // edge.
        painter->setPen(kGroupShadow);
        painter->drawText(lower.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->setPen(kGroupText);
        painter->drawText(lower, Qt::AlignLeft | Qt::AlignVCenter, text);
        // This early return needs its own restore to match the save above.
        painter->restore();
        return;
    }

    bool selected = (item.state & QStyle::State_Selected) != 0;
    if (HasDecoration(index))
    {
        QRect iconRect(item.rect.left() + kLeftMargin, item.rect.center().y() - kIconSize / 2 + 1, kIconSize,
                       kIconSize);
        item.icon.paint(painter, iconRect, Qt::AlignCenter,
                        (item.state & QStyle::State_Enabled) != 0 ? QIcon::Normal : QIcon::Disabled);
    }

    QFont font = item.font;
    font.setPixelSize(12);
    font.setBold(selected);
    painter->setFont(font);
    painter->setPen(selected ? kSelectedText : kEntryText);
    QString text = QFontMetrics(font).elidedText(item.text, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);

    if (CSourceListGadget* gadget = CSourceListGadget::GetGadget(index))
    {
        QRect gadgetRect = GetGadgetRect(item.rect);
        CCanvasQt canvas(painter, false);
        // The saved state keeps what a gadget's Draw changes on the canvas from outlasting the
        // gadget.
        canvas.SaveState();
        gadget->Draw(canvas, ToNRectangle(gadgetRect), selected);
        canvas.RestoreState();
    }
    painter->restore();
}

void CSourceListDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const
{
    // The editor starts 3 pixels left of the text and is 3 wider, so its right edge stays where
    // the text area ends, short of a gadget.
    QRect text = GetTextRect(option, index);
    editor->setGeometry(text.left() - 3, option.rect.top() + 1, text.width() + 3, option.rect.height() - 2);
}
