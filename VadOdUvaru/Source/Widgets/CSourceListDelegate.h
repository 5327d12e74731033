// The item delegate of the source list: group rows as small grey capitals,
// entry rows with icon, text and gadget over a gradient selection bar.
#pragma once

#include "CTreeViewItemDelegate.h"

class CSourceListDelegate : public CTreeViewItemDelegate
{
    Q_OBJECT

public:
    explicit CSourceListDelegate(QObject* parent = nullptr) : CTreeViewItemDelegate(parent) {}

    // A group row is a top-level row that cannot be selected.
    static bool IsGroup(const QModelIndex& index);

    // Where a row's gadget sits, in the row's rectangle.
    static QRect GetGadgetRect(const QRect& rowRect);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    static constexpr int kGroupHeight = 26;
    static constexpr int kEntryHeight = 22;
    static constexpr int kIconSize = 16;

private:
    QRect GetTextRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};
