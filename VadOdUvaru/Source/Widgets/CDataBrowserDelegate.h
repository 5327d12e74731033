// The item delegate of the data browser: its own row geometry (text,
// decoration and disclosure rectangles derived from the row height), HTML
// item text and disclosure triangles.
#pragma once

#include "CTreeViewItemDelegate.h"
#include "NRectangle.h"

#include <QPointer>

class CDataBrowser;

class CDataBrowserDelegate : public CTreeViewItemDelegate
{
    Q_OBJECT

public:
    explicit CDataBrowserDelegate(QObject* parent = nullptr);

    // The rectangles of an item (floats: x, y, width, height).
    NRectangle GetItemRect(const QStyleOption& option, const QModelIndex& index);
    NRectangle GetTextRect(const QStyleOption& option, const QModelIndex& index);
    NRectangle GetDecorationRect(const QStyleOption& option, const QModelIndex& index);
    NRectangle GetDisclosureRect(const QStyleOption& option, const QModelIndex& index);
    NRectangle GetHeaderLabelRect(const QStyleOption& option, const QModelIndex& index);

    // The row metrics: height h, box size h - 3 and step h / 3.
    float GetRowHeight() const { return mRowHeight; }
    float GetBoxSize() const { return mBoxSize; }
    float GetStep() const { return mStep; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The triangle points, on an 18 x 18 grid.
    static const NPoint kExpandedTriangle[3];
    static const NPoint kCollapsedTriangle[3];

private:
    void UpdateMetrics(const QModelIndex& index);
    NRectangle GetTextRectOf(const QStyleOption& option, const QModelIndex& index);
    void PaintHTML(QPainter* painter, const QStyleOptionViewItem& option) const;

    QPointer<CDataBrowser> mView;
    float mBoxSize = 66.6f;
    float mRowHeight = 66.6f;
    float mStep = 66.6f;

    // While a row paints, its metrics are measured once.
    mutable bool mPainting = false;
};
