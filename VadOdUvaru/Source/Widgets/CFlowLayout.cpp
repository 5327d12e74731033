/*
 * Arranges items in lines that wrap at the right edge. heightForWidth and setGeometry both run
 * DoLayout, the first only to measure, so the height reported and the placement follow the same
 * rules. Spacing comes from the constructor, else from the parent, else from each item's own
 * style.
 */
#include "CFlowLayout.h"

#include <QPushButton>
#include <QWidget>

CFlowLayout::CFlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), mHorizontalSpacing(horizontalSpacing), mVerticalSpacing(verticalSpacing)
{
    // Negative margins make QLayout use the style's margins.
    setContentsMargins(-1, -1, -1, -1);
}

// The layout owns its items until takeAt hands one out. Deleting a widget's item does not delete
// the widget.
CFlowLayout::~CFlowLayout()
{
    for (QLayoutItem* item : mItems)
        delete item;
}

void CFlowLayout::addItem(QLayoutItem* item) { mItems.push_back(item); }

QLayoutItem* CFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? mItems[size_t(index)] : nullptr;
}

QLayoutItem* CFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = mItems[size_t(index)];
    mItems.erase(mItems.begin() + index);
    return item;
}

int CFlowLayout::GetHorizontalSpacing() const
{
    return mHorizontalSpacing >= 0 ? mHorizontalSpacing : GetSmartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int CFlowLayout::GetVerticalSpacing() const
{
    return mVerticalSpacing >= 0 ? mVerticalSpacing : GetSmartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

// Without a parent the result is -1, which GetItemSpacing reads as unset. A parent that is not a
// widget can only be another layout, and its spacing is used.
int CFlowLayout::GetSmartSpacing(QStyle::PixelMetric metric) const
{
    QObject* owner = parent();
    if (owner == nullptr)
        return -1;
    if (owner->isWidgetType())
    {
        auto* widget = static_cast<QWidget*>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    return static_cast<QLayout*>(owner)->spacing();
}

int CFlowLayout::GetItemSpacing(QLayoutItem* item, int spacing, Qt::Orientation orientation) const
{
    if (spacing != -1)
        return spacing;
    // Spacers and nested layouts have no widget to ask for a style, so they add no space.
    QWidget* widget = item->widget();
    if (widget == nullptr)
        return 0;
    return widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, orientation);
}

int CFlowLayout::heightForWidth(int width) const { return DoLayout(QRect(0, 0, width, 0), true); }

QSize CFlowLayout::minimumSize() const
{
    QSize size;
    // Lines can wrap down to one item each, so the largest single item sets the minimum.
    for (QLayoutItem* item : mItems)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void CFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    DoLayout(rect, false);
}

int CFlowLayout::DoLayout(const QRect& rect, bool measureOnly) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem* item : mItems)
    {
        const int spaceX = GetItemSpacing(item, GetHorizontalSpacing(), Qt::Horizontal);
        const int spaceY = GetItemSpacing(item, GetVerticalSpacing(), Qt::Vertical);
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + spaceX;
        // right() is the last pixel inside, so an item ending exactly at the edge fits. With width
        // 100, items of 40 and spacing 10, the second ends at 90 and stays, while the third would
        // end at 140 and wraps. A line height of 0 means nothing tall is on the line yet, so a
        // first item that is too wide doesn't wrap.
        if (nextX - spaceX > area.right() + 1 && lineHeight > 0)
        {
            x = area.x();
            y = y + lineHeight + spaceY;
            nextX = x + hint.width() + spaceX;
            lineHeight = 0;
        }
        if (!measureOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // y already includes the top margin. Two lines of 20 with spacing 10 and margins of 5 give 35
    // + 20 + 5 = 60.
    return y + lineHeight - rect.y() + margins.bottom();
}
