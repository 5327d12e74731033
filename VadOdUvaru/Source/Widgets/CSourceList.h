// The sidebar of the library window: a tree of groups (top-level rows that
// cannot be selected, drawn as captions) and their entries, one entry
// selected at a time, with a gadget at the right of rows that have one. The
// rows are named by their keys (item data role 33); the expanded rows are
// saved by key and kept across model resets, and groups seen for the first
// time start expanded.
#pragma once

#include "CTreeView.h"
#include "NDictionary.h"

#include <QPersistentModelIndex>
#include <QSet>
#include <QString>

class CSourceListDelegate;
class CSourceListGadget;

class CSourceList : public CTreeView
{
    Q_OBJECT

public:
    explicit CSourceList(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // "ExpandedItems": an NArray of the keys of the expanded rows.
    NDictionary SaveState() const;

    // Expands the rows whose keys are listed and collapses the others.
    void RestoreState(const NDictionary& state);

    // The row of a key, invalid when none has it.
    QModelIndex GetIndexForKey(const QString& key) const;

    // The row whose gadget lies under a viewport position, invalid for none.
    QModelIndex GetGadgetIndexAt(const QPoint& position) const;

public slots:
    void ModelWillReset() override;
    void ModelDidReset() override;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Rows with children, depth first, with their keys.
    void ForEachParentRow(const std::function<void(const QModelIndex&, const QString&)>& function) const;
    void ApplyExpansion();
    void SetGadgetState(const QModelIndex& index, int state);
    void UpdateHover(const QPoint& position);

    CSourceListDelegate* mDelegate;
    // Keys of the rows with children, and which of them were expanded.
    QSet<QString> mKnownKeys;
    QSet<QString> mExpandedKeys;
    QPersistentModelIndex mHoverGadget;
    QPersistentModelIndex mPressedGadget;
};
