/*
 * Sets up a tree view whose look and row geometry come from a delegate and a proxy style, and
 * saves and restores its header layout. The constructor makes the delegate first, since the style
 * takes it and asks it for item rectangles. The style sheet is a template filled with one of two
 * active bars and a common inactive one. Double clicks on an item's decoration are handled here;
 * others go on to QTreeView.
 */
#include "CDataBrowser.h"

#include "CDataBrowserDelegate.h"
#include "CDataBrowserStyle.h"
#include "QtConversions.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace
{
const NString kHeaderStateKey("HeaderState");
const NColor kAlternateBase(0.929f, 0.953f, 0.996f, 1.0f);

// %1 takes the bar for an active window and %2 the one for an inactive window; the more specific
// !active rules override the plain selected ones.
const char kStyleSheetFormat[] = "QTreeView::item:hover {    background: rgba(0, 0, 0, 0);}"
                                 "QTreeView::branch {    border-image: none;    image:        none;}"
                                 "QTreeView::item:selected,QTreeView::branch:selected {%1}"
                                 "QTreeView::item:selected:!active,QTreeView::branch:selected:!active {%2}";

// The stops at 0.950 and 0.951 make a hard edge: on a row 20 pixels high the blue covers the top
// 19 and the last one is white.
const char kActiveBar0[] = "    background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                           "                                stop:0.000 rgb(60, 120, 220),"
                           "                                stop:0.950 rgb(50, 110, 200),"
                           "                                stop:0.951 rgb(255, 255, 255));";
const char kActiveBar1[] = "    background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                           "                                stop:0.000 rgb( 90, 140, 210),"
                           "                                stop:0.950 rgb( 20,  80, 170),"
                           "                                stop:0.951 rgb(255, 255, 255));";
const char kInactiveBar[] = "    background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                            "                                stop:0.00  rgb(208, 208, 208),"
                            "                                stop:0.950 rgb(202, 202, 202),"
                            "                                stop:0.951 rgb(255, 255, 255));";
} // namespace

CDataBrowser::CDataBrowser(QWidget* parent) : CTreeView(parent)
{
    mDelegate = new CDataBrowserDelegate(this);
    mStyle = new CDataBrowserStyle(this, mDelegate);
    setAlternatingRowColors(true);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setFrameStyle(0);
    setItemDelegate(mDelegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setStyle(CreateStyleWrapper(mStyle));
    setUniformRowHeights(true);
    SetStyleVariant(0);
    SetBackgroundColor(QPalette::AlternateBase, kAlternateBase);
}

QString CDataBrowser::GetStyleSheet(int variant)
{
    // The empty sheet makes SetStyleVariant remove the rules of the variant before it.
    if (variant != 0 && variant != 1)
        return QString();
    return QString::fromLatin1(kStyleSheetFormat)
        .arg(QString::fromLatin1(variant == 0 ? kActiveBar0 : kActiveBar1),
             QString::fromLatin1(kInactiveBar));
}

void CDataBrowser::SetStyleVariant(int variant)
{
    mStyleVariant = variant;
    setStyleSheet(GetStyleSheet(variant));
}

NData CDataBrowser::SaveHeaderState() const { return ToNData(header()->saveState()); }

bool CDataBrowser::RestoreHeaderState(const NData& state)
{
    // Empty data is refused before the header is touched, so its present layout stays.
    if (state.GetSize() <= 0)
        return false;
    return header()->restoreState(ToQByteArray(state));
}

NDictionary CDataBrowser::GetState() const
{
    NDictionary state;
    state.SetValue(kHeaderStateKey, SaveHeaderState());
    return state;
}

void CDataBrowser::SetState(const NDictionary& state) { RestoreHeaderState(state.GetData(kHeaderStateKey)); }

void CDataBrowser::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPoint position = event->position().toPoint();
    if (state() == QAbstractItemView::NoState && viewport()->rect().contains(position))
    {
        QModelIndex index = indexAt(position);
        if (index.isValid())
        {
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            // Must be set before the style is asked, because CDataBrowserStyle finds the row from
            // the rectangle's top left corner.
            option.rect = visualRect(index);
            QRect decoration = style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
            if (decoration.contains(position))
            {
                // A style that activates on a single click leaves activation to the click, so the
                // signal is sent only under the others.
                if (style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, &option, this) == 0)
                    emit activated(index);
                // Skipping the base keeps this double click from expanding the item, starting an
                // edit or emitting doubleClicked.
                return;
            }
        }
    }
    QTreeView::mouseDoubleClickEvent(event);
}
