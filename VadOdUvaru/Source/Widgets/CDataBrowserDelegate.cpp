/*
 * Computes where the parts of a row go and paints the row, with its triangle and any HTML text.
 * The rectangles build on each other: GetItemRect measures the row and widens it, GetTextRectOf
 * insets that, and the decoration and disclosure boxes are placed leftwards from the text. paint
 * measures once and then holds the metrics fixed, because the style asks for the same rectangles
 * while the row is drawn.
 */
#include "CDataBrowserDelegate.h"

#include "CCanvasQt.h"
#include "CDataBrowser.h"
#include "QtConversions.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextDocument>

const NPoint CDataBrowserDelegate::kExpandedTriangle[3] = {NPoint(3, 6), NPoint(12, 6), NPoint(7, 14)};
const NPoint CDataBrowserDelegate::kCollapsedTriangle[3] = {NPoint(5, 5), NPoint(12.7f, 9.5f), NPoint(5, 14)};

namespace
{
const NColor kTriangleSelected(1, 1, 1, 1);
const NColor kTriangleNormal(0.455f, 0.455f, 0.455f, 1);

// The painter state at the end of a scope.
struct PainterState
{
    explicit PainterState(QPainter* painter_) : painter(painter_) { painter->save(); }
    ~PainterState() { painter->restore(); }
    QPainter* painter;
};
} // namespace

// A parent that is not a CDataBrowser leaves mView null; the metrics then keep their initial
// values and the steps that depend on the view are skipped.
CDataBrowserDelegate::CDataBrowserDelegate(QObject* parent)
    : CTreeViewItemDelegate(parent), mView(dynamic_cast<CDataBrowser*>(parent))
{
}

// Derives the sizes from the view's size hint: a height of 18 gives a box of 15 and a step of 6.
// Calls made during paint return early and use the values measured at its start.
void CDataBrowserDelegate::UpdateMetrics(const QModelIndex& index)
{
    if (mPainting || mView == nullptr)
        return;
    float h = float(mView->sizeHintForIndex(index).height());
    mRowHeight = h;
    mBoxSize = h - 3.0f;
    mStep = h / 3.0f;
}

NRectangle CDataBrowserDelegate::GetItemRect(const QStyleOption& option, const QModelIndex& index)
{
    UpdateMetrics(index);
    NRectangle rect = ToNRectangle(option.rect);
    // In column 0 of a decorated tree the item rectangle starts right of the branch area, so it is
    // widened by one indentation to the left while its right edge stays. Header options have
    // another type and are left alone.
    if (mView != nullptr && mView->rootIsDecorated() && index.column() == 0 &&
        option.type == QStyleOption::SO_ViewItem)
    {
        float indentation = float(mView->indentation());
        rect.origin.x -= indentation;
        rect.size.width += indentation;
    }
    return rect;
}

NRectangle CDataBrowserDelegate::GetTextRectOf(const QStyleOption& option, const QModelIndex& index)
{
    NRectangle rect = GetItemRect(option, index);
    // One unit is the room for a box and the gap after it. With height 18 it is 24, so a decorated
    // item at GetDepth 1 in a decorated tree gets an inset of 24 + 7 + 24 + 24 = 79. Other columns
    // use a plain 9.
    float unit = mStep + mRowHeight;
    float inset = 9.0f;
    if (index.column() == 0)
    {
        inset = float(GetDepth(index)) * unit + 7.0f;
        if (mView != nullptr && mView->rootIsDecorated())
            inset += unit;
        if (HasDecoration(index))
            inset += unit;
    }
    rect.origin.x += inset;
    rect.size.width -= inset;
    return rect;
}

NRectangle CDataBrowserDelegate::GetTextRect(const QStyleOption& option, const QModelIndex& index)
{
    return GetTextRectOf(option, index);
}

NRectangle CDataBrowserDelegate::GetDecorationRect(const QStyleOption& option, const QModelIndex& index)
{
    NRectangle text = GetTextRectOf(option, index);
    // One unit left of the text, then moved 1 right and 1 down; the box is 3 less than the row
    // height, so it stays inside the row.
    return NRectangle(text.origin.x - (mStep + mRowHeight) + 1.0f, text.origin.y + 1.0f, mBoxSize, mBoxSize);
}

NRectangle CDataBrowserDelegate::GetDisclosureRect(const QStyleOption& option, const QModelIndex& index)
{
    NRectangle text = GetTextRectOf(option, index);
    float x = text.origin.x - (mStep + mRowHeight);
    // The decoration sits between triangle and text, so the triangle moves one more unit to the
    // left.
    if (HasDecoration(index))
        x -= mStep + mRowHeight;
    return NRectangle(x, text.origin.y, mBoxSize, mBoxSize);
}

NRectangle CDataBrowserDelegate::GetHeaderLabelRect(const QStyleOption& option, const QModelIndex& index)
{
    // Measures the first top-level row instead of the given one, so the header label doesn't shift
    // when the row found under it is nested deeper.
    QModelIndex top = index;
    while (top.parent().isValid())
        top = top.parent();
    QModelIndex first = top.sibling(0, index.column());
    NRectangle text = GetTextRectOf(option, first.isValid() ? first : index);
    text.origin.x += 5.0f;
    text.size.width -= 5.0f;
    return text;
}

void CDataBrowserDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    // The geometry methods are not const because they refresh the metrics, hence the cast in this
    // const override.
    auto* self = const_cast<CDataBrowserDelegate*>(this);
    self->UpdateMetrics(index);
    // Set only after the metrics are measured, since UpdateMetrics does nothing while it is true;
    // it is reset at the end so that the next row is measured again.
    mPainting = true;

    CCanvasQt canvas(painter, false);
    canvas.SaveState();
    QStyleOptionViewItem item(option);
    // Fills in the text and the other item data, which the HTML test below needs.
    initStyleOption(&item, index);

    if (mView != nullptr && mView->IsDragging())
    {
        // Done on the copy before anything is drawn, so a dragged row loses its selection bar and
        // also gets the normal triangle colour.
        item.state &= ~QStyle::State_Selected;
        painter->setOpacity(0.5);
    }

    NRectangle disclosure = self->GetDisclosureRect(item, index);
    bool hasChildren = HasChildren(index);
    bool expanded = (item.state & QStyle::State_Open) != 0;

    if (item.text.startsWith(QStringLiteral("<html>"), Qt::CaseSensitive))
        PaintHTML(painter, item);
    else
        QStyledItemDelegate::paint(painter, item, index);

    if (hasChildren)
    {
        bool selected = (item.state & QStyle::State_Selected) != 0;
        const NColor& colour = selected ? kTriangleSelected : kTriangleNormal;
        canvas.SetStrokeColor(colour);
        canvas.SetFillColor(colour);
        const NPoint* points = expanded ? kExpandedTriangle : kCollapsedTriangle;
        auto place = [&disclosure](const NPoint& point)
        {
            // Scales from the 18 x 18 grid to the box: in a box of 15, the point (3, 6) lands 2.5
            // right and 5 down from its corner.
            return NPoint(disclosure.origin.x + disclosure.size.width * point.x / 18.0f,
                          disclosure.origin.y + disclosure.size.height * point.y / 18.0f);
        };
        canvas.BeginPath();
        NPoint first = place(points[0]);
        canvas.MoveTo(first.x, first.y);
        for (int n = 1; n < 3; n++)
        {
            NPoint next = place(points[n]);
            canvas.LineTo(next.x, next.y);
        }
        canvas.LineTo(first.x, first.y);
        canvas.DrawPath(kCCanvasPathFillStroke);
    }
    canvas.RestoreState();
    mPainting = false;
}

void CDataBrowserDelegate::PaintHTML(QPainter* painter, const QStyleOptionViewItem& option) const
{
    QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);

    QStyleOptionViewItem panel(option);
    // The panel is drawn without text; the document draws the text over it.
    panel.text.clear();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, option.widget);

    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(option.font);
    document.setHtml(option.text);

    QPalette::ColorGroup group = QPalette::Disabled;
    if ((option.state & QStyle::State_Enabled) != 0)
        group = (option.state & QStyle::State_Active) != 0 ? QPalette::Active : QPalette::Inactive;
    QPalette::ColorRole role =
        (option.state & QStyle::State_Selected) != 0 ? QPalette::HighlightedText : QPalette::Text;
    QAbstractTextDocumentLayout::PaintContext context;
    // The document layout takes its default text colour from this palette, so selected, inactive
    // and disabled rows need their colour put here. Colours set in the HTML itself still win.
    context.palette.setColor(QPalette::Text, option.palette.color(group, role));

    PainterState state(painter);
    painter->translate(textRect.left(), textRect.top() - 1);
    // After the translation the text rectangle starts at the origin, so the clip must be given in
    // those coordinates. PainterState undoes both on return.
    QRect clip = textRect.translated(-textRect.topLeft());
    painter->setClipRect(clip);
    context.clip = clip;
    document.documentLayout()->draw(painter, context);
}

void CDataBrowserDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    QRect geometry = editor->geometry();
    // Moves the left edge 3 pixels in and the bottom edge 1 pixel up; the right edge stays where
    // the base put it.
    editor->setGeometry(geometry.x() + 3, geometry.y(), geometry.width() - 3, geometry.height() - 1);
}
