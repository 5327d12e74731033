/*
 * Shows a tree of keyed rows in which a click on a group caption opens or closes it, rows can
 * carry a clickable gadget, and the selection is a gradient bar. Expansion is remembered by item
 * key, because indexes do not survive a model reset: ModelWillReset records the keys and
 * ModelDidReset applies them to the new rows. The mouse handlers share mHoverGadget and
 * mPressedGadget; a press sets both, moves update the look, and a release over the same gadget
 * runs its action.
 */
#include "CSourceList.h"

#include "CSourceListDelegate.h"
#include "CSourceListGadget.h"
#include "CStandardItemModel.h"
#include "NArray.h"
#include "QtConversions.h"

#include <QHeaderView>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <functional>

namespace
{
// SaveState writes and RestoreState reads under this name; after a change, states saved earlier
// would no longer be found.
const NString kExpandedItemsKey("ExpandedItems");

// The selection bar, for an active and an inactive window.
QLinearGradient GetSelectionGradient(const QRect& rect, bool active)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    if (active)
    {
        gradient.setColorAt(0.0, QColor(92, 147, 226));
        gradient.setColorAt(1.0, QColor(43, 98, 193));
    }
    else
    {
        gradient.setColorAt(0.0, QColor(162, 177, 207));
        gradient.setColorAt(1.0, QColor(138, 155, 189));
    }
    return gradient;
}
} // namespace

CSourceList::CSourceList(QWidget* parent) : CTreeView(parent), mDelegate(new CSourceListDelegate(this))
{
    setItemDelegate(mDelegate);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(14);
    setIconSize(QSize(CSourceListDelegate::kIconSize, CSourceListDelegate::kIconSize));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setFrameStyle(QFrame::NoFrame);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // Hover looks need move events while no button is held, which Qt sends only with tracking on.
    setMouseTracking(true);
    // Keeps a double click on an ordinary row from expanding it; captions are toggled by the mouse
    // handlers below.
    setExpandsOnDoubleClick(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor(214, 221, 229));
    colours.setColor(QPalette::Window, QColor(214, 221, 229));
    // The bar is drawn by the row; Qt's own selection stays invisible.
    colours.setColor(QPalette::Highlight, Qt::transparent);
    colours.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(colours);
}

void CSourceList::setModel(QAbstractItemModel* model)
{
    CTreeView::setModel(model);
    // Keys of the previous model must not count as known, so each row is treated as new: groups
    // open, other parents closed.
    mKnownKeys.clear();
    mExpandedKeys.clear();
    ApplyExpansion();
}

// Visits rows that have children, depth first and each parent before its descendants. The row
// count is read once per level, so the callback must not add or remove rows.
void CSourceList::ForEachParentRow(
    const std::function<void(const QModelIndex&, const QString&)>& function) const
{
    QAbstractItemModel* current = model();
    if (current == nullptr)
        return;
    // A std::function captured by reference lets the lambda call itself.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent)
    {
        int rows = current->rowCount(parent);
        for (int row = 0; row < rows; row++)
        {
            QModelIndex index = current->index(row, 0, parent);
            if (!current->hasChildren(index))
                continue;
            function(index, index.data(kCItemKeyRole).toString());
            walk(index);
        }
    };
    walk(QModelIndex());
}

void CSourceList::ApplyExpansion()
{
    // Known rows as they were; new groups open, other new rows closed.
    ForEachParentRow(
        [this](const QModelIndex& index, const QString& key)
        {
            // A row without a key can never be known and gets the default at each reset. A group
            // the user closed is known but missing from mExpandedKeys, so it stays closed.
            bool known = !key.isEmpty() && mKnownKeys.contains(key);
            bool open = known ? mExpandedKeys.contains(key) : CSourceListDelegate::IsGroup(index);
            setExpanded(index, open);
        });
}

NDictionary CSourceList::SaveState() const
{
    NArray keys;
    for (const QModelIndex& index : GetExpandedItems())
    {
        QString key = index.data(kCItemKeyRole).toString();
        // Rows without a key are left out, as RestoreState could not match them.
        if (!key.isEmpty())
            keys.AppendValue(ToNString(key));
    }
    NDictionary state;
    state.SetValue(kExpandedItemsKey, keys);
    return state;
}

void CSourceList::RestoreState(const NDictionary& state)
{
    NArray keys = state.GetArray(kExpandedItemsKey);
    QSet<QString> listed;
    for (NIndex n = 0; n < keys.GetSize(); n++)
        listed.insert(ToQString(keys.GetString(n)));
    // Unlike ApplyExpansion this has no default for new rows: a parent whose key is not listed is
    // closed, groups included, so an empty list closes them all.
    ForEachParentRow([this, &listed](const QModelIndex& index, const QString& key)
                     { setExpanded(index, !key.isEmpty() && listed.contains(key)); });
}

QModelIndex CSourceList::GetIndexForKey(const QString& key) const
{
    QAbstractItemModel* current = model();
    if (current == nullptr || key.isEmpty())
        return {};
    // The limit of one hit ends the search at the first match, so with duplicate keys the first
    // row found is returned.
    QModelIndexList found =
        current->match(current->index(0, 0), kCItemKeyRole, key, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

void CSourceList::ModelWillReset()
{
    // Has to run while the old rows still exist, since the walk reads their keys and expansion.
    // Both sets are needed to tell a closed row from one not seen before.
    mKnownKeys.clear();
    mExpandedKeys.clear();
    ForEachParentRow(
        [this](const QModelIndex& index, const QString& key)
        {
            if (key.isEmpty())
                return;
            mKnownKeys.insert(key);
            if (isExpanded(index))
                mExpandedKeys.insert(key);
        });
    // Drops the gadget indexes with the old rows, so a release after the reset goes to the base
    // class and runs no action.
    mHoverGadget = QPersistentModelIndex();
    mPressedGadget = QPersistentModelIndex();
    CTreeView::ModelWillReset();
}

void CSourceList::ModelDidReset()
{
    CTreeView::ModelDidReset();
    // Comes after the base class has handled the reset, when the new rows are there to be
    // expanded.
    ApplyExpansion();
}

void CSourceList::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    if (selectionModel() != nullptr && selectionModel()->isSelected(index))
    {
        // Starts at 0 and spans the viewport so the bar also covers the indentation; it is painted
        // before the base class so the row's content lies on top.
        QRect bar(0, option.rect.top(), viewport()->width(), option.rect.height());
        bool active = isActiveWindow();
        painter->fillRect(bar, GetSelectionGradient(bar, active));
        painter->fillRect(QRect(bar.left(), bar.top(), bar.width(), 1),
                          active ? QColor(69, 128, 200) : QColor(145, 160, 192));
    }
    CTreeView::drawRow(painter, option, index);
}

QModelIndex CSourceList::GetGadgetIndexAt(const QPoint& position) const
{
    QModelIndex index = indexAt(position);
    if (!index.isValid() || CSourceListGadget::GetGadget(index) == nullptr)
        return {};
    // The row is widened to the whole viewport before asking for the gadget's rectangle, so
    // nesting depth does not shift the hit area. QRect's right edge is inclusive, hence the minus
    // 1.
    QRect row = visualRect(index);
    row.setLeft(0);
    row.setRight(viewport()->width() - 1);
    return CSourceListDelegate::GetGadgetRect(row).contains(position) ? index : QModelIndex();
}

void CSourceList::SetGadgetState(const QModelIndex& index, int state)
{
    if (CSourceListGadget* gadget = CSourceListGadget::GetGadget(index))
    {
        // Mouse moves call this repeatedly; an unchanged state causes no repaint.
        if (gadget->GetState() == state)
            return;
        gadget->SetState(state);
        // Extends the row's rectangle to the left edge and beyond the right one: left 28 and right
        // 199 in a viewport 200 wide become 0 and 399, and the excess is clipped.
        viewport()->update(visualRect(index).adjusted(-visualRect(index).left(), 0, viewport()->width(), 0));
    }
}

void CSourceList::UpdateHover(const QPoint& position)
{
    QModelIndex hover = GetGadgetIndexAt(position);
    if (QModelIndex(mHoverGadget) == hover)
        return;
    // The old gadget is reset before the index is overwritten, or it would keep its hover look.
    if (mHoverGadget.isValid())
        SetGadgetState(mHoverGadget, kCGadgetNormal);
    mHoverGadget = hover;
    if (hover.isValid())
        SetGadgetState(hover, mPressedGadget.isValid() && mPressedGadget == hover ? kCGadgetPressed
                                                                                  : kCGadgetMouseOver);
}

void CSourceList::mousePressEvent(QMouseEvent* event)
{
    QPoint position = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
    {
        // Tested before the caption, so a gadget on a group row does not also toggle the group.
        // The press is not passed on, so it leaves the selection alone.
        QModelIndex gadget = GetGadgetIndexAt(position);
        if (gadget.isValid())
        {
            mPressedGadget = gadget;
            mHoverGadget = gadget;
            SetGadgetState(gadget, kCGadgetPressed);
            event->accept();
            return;
        }
        // A click on a group caption opens or closes it.
        QModelIndex index = indexAt(position);
        if (CSourceListDelegate::IsGroup(index))
        {
            setExpanded(index, !isExpanded(index));
            event->accept();
            return;
        }
    }
    CTreeView::mousePressEvent(event);
}

void CSourceList::mouseMoveEvent(QMouseEvent* event)
{
    UpdateHover(event->position().toPoint());
    if (mPressedGadget.isValid())
    {
        // While a gadget is held, it shows pressed only under the mouse.
        bool inside = GetGadgetIndexAt(event->position().toPoint()) == QModelIndex(mPressedGadget);
        SetGadgetState(mPressedGadget, inside ? kCGadgetPressed : kCGadgetNormal);
        event->accept();
        return;
    }
    CTreeView::mouseMoveEvent(event);
}

void CSourceList::mouseReleaseEvent(QMouseEvent* event)
{
    if (mPressedGadget.isValid() && event->button() == Qt::LeftButton)
    {
        QModelIndex pressed = mPressedGadget;
        // Cleared before the action runs, so the press is already over if the action resets the
        // model. Releasing elsewhere cancels: the gadget returns to normal and nothing runs.
        mPressedGadget = QPersistentModelIndex();
        bool inside = GetGadgetIndexAt(event->position().toPoint()) == pressed;
        SetGadgetState(pressed, inside ? kCGadgetMouseOver : kCGadgetNormal);
        event->accept();
        if (!inside)
            return;
        // The action may rebuild the model and with it the gadget.
        CSourceListGadget::Action action;
        if (CSourceListGadget* gadget = CSourceListGadget::GetGadget(pressed))
            action = gadget->GetAction();
        if (action)
            action();
        return;
    }
    CTreeView::mouseReleaseEvent(event);
}

void CSourceList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPoint position = event->position().toPoint();
    // Qt delivers the second press of a double click as this event, so without forwarding it every
    // second quick click on a caption or gadget would be lost.
    if (GetGadgetIndexAt(position).isValid() || CSourceListDelegate::IsGroup(indexAt(position)))
    {
        // Taken as a second click.
        mousePressEvent(event);
        return;
    }
    CTreeView::mouseDoubleClickEvent(event);
}

void CSourceList::leaveEvent(QEvent* event)
{
    // A held gadget keeps its look here, because move events continue to arrive during the press
    // and update it.
    if (mHoverGadget.isValid() && !mPressedGadget.isValid())
        SetGadgetState(mHoverGadget, kCGadgetNormal);
    mHoverGadget = QPersistentModelIndex();
    CTreeView::leaveEvent(event);
}
