/*
 * Answers the questions Qt asks while drawing the data browser. Focus frames are dropped, empty
 * areas get alternating colours, and label, triangle, decoration and text rectangles are fetched
 * from the delegate. Everything else goes to CProxyStyle.
 */
#include "CDataBrowserStyle.h"

#include "CDataBrowser.h"
#include "CDataBrowserDelegate.h"
#include "QtConversions.h"

CDataBrowserStyle::CDataBrowserStyle(CDataBrowser* view, CDataBrowserDelegate* delegate)
    : CProxyStyle(view), mView(view), mDelegate(delegate)
{
}

void CDataBrowserStyle::drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option,
                                      QPainter* painter, const QWidget* widget) const
{
    if (element == QStyle::PE_FrameFocusRect)
        return;
    CProxyStyle::drawPrimitive(element, option, painter, widget);
}

int CDataBrowserStyle::styleHint(QStyle::StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                 QStyleHintReturn* returnData) const
{
    if (hint == QStyle::SH_ItemView_PaintAlternatingRowColorsForEmptyArea)
        return 1;
    return CProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect CDataBrowserStyle::subElementRect(QStyle::SubElement element, const QStyleOption* option,
                                        const QWidget* widget) const
{
    // Lets just the five elements with their own geometry go on, so that others cost no index
    // lookup.
    switch (element)
    {
    case QStyle::SE_HeaderLabel:
    case QStyle::SE_TreeViewDisclosureItem:
    case QStyle::SE_ItemViewItemDecoration:
    case QStyle::SE_ItemViewItemText:
    case QStyle::SE_ItemViewItemFocusRect:
        break;
    default:
        return CProxyStyle::subElementRect(element, option, widget);
    }
    // View and delegate are held by QPointer and read as null once deleted, so late calls fall
    // back to the base.
    if (mView == nullptr || mDelegate == nullptr || option == nullptr)
        return CProxyStyle::subElementRect(element, option, widget);
    // The option isn't relied on for an index; the row is found by position. For a header section
    // the left edge gives the column and the top gives the uppermost visible row.
    QModelIndex index = mView->indexAt(option->rect.topLeft());
    if (!index.isValid())
    {
        // A header over no rows keeps the style's own label place.
        if (element == QStyle::SE_HeaderLabel)
            return CProxyStyle::subElementRect(element, option, widget);
        return QRect();
    }
    switch (element)
    {
    case QStyle::SE_HeaderLabel:
        return ToQRect(mDelegate->GetHeaderLabelRect(*option, index));
    case QStyle::SE_TreeViewDisclosureItem:
        return ToQRect(mDelegate->GetDisclosureRect(*option, index));
    case QStyle::SE_ItemViewItemDecoration:
        return ToQRect(mDelegate->GetDecorationRect(*option, index));
    // Item text and focus rectangle share the text geometry.
    default:
        return ToQRect(mDelegate->GetTextRect(*option, index));
    }
}
