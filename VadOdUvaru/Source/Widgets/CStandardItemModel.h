// The model base of every list and tree of the program: models rebuild their
// whole contents inside one model reset, answer drops through two hooks, and
// drag their rows as the library keys of their items (role 33) in the
// program's own MIME type.
#pragma once

#include "NListener.h"
#include "NUndoSource.h"

#include <QPointer>
#include <QStandardItemModel>
#include <QStringList>

#include <typeinfo>
#include <vector>

class CStandardItem;

// Item data role of the library key of an entry (Qt's first user role + 1).
inline constexpr int kCItemKeyRole = Qt::UserRole + 1;

// The MIME type of dragged library entries.
inline constexpr char kCLibraryItemsMimeType[] = "application/x-tarnwick-library-items";

class CStandardItemModel : public QStandardItemModel, public NUndoSource, public NListener
{
    Q_OBJECT

public:
    CStandardItemModel();
    ~CStandardItemModel() override;

    virtual bool CanDropMimeData(const QMimeData* mimeData, const QModelIndex& index);
    virtual Qt::DropAction GetDropAction(const QMimeData* mimeData, const QModelIndex& index);
    virtual void Rebuild() = 0;

    // Rebuild inside beginResetModel / endResetModel; the model's own row
    // and column signals are held back while it runs.
    void ResetModel();
    // ResetModel on a later turn of the event loop, once however often it is
    // asked before then: for a source changed by an edit of one of the
    // model's own items, which must not be rebuilt inside that edit.
    void ScheduleReset();

    // clear() with the model's signals blocked.
    void Clear();

    // The items are ranked first from keys read once each (see
    // CStandardItem::RankForSort). Top-level rows without children then move
    // to their places at once, in one layout change; a tree is sorted by
    // Qt's sort comparing ranks, which leaves the rows out of their build
    // order (see RestoreBuildOrder).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void DoMessage(NBroadcastMsg message, void* param) override;

    // Drag payloads: the keys of the dragged items, and the process that
    // made them.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    static QMimeData* CreateMimeData(const QStringList& keys);

    // The keys of a payload made by this process; empty for any other.
    static QStringList GetMimeDataKeys(const QMimeData* mimeData);

    // A drop is taken only from this process's own payloads, or when it
    // names files or URLs.
    static bool IsAcceptableDrop(const QMimeData* mimeData);

    // Called by an item whose hook has run: the data-changed notice is sent
    // once the current call has returned, for all such items together.
    void NoteItemUpdated(CStandardItem* item);

private:
    bool mResetPending = false;
    friend class CStandardItem;

    void SendUpdates();

    // Puts sorted rows back in the order they were made, with the model's
    // signals blocked. Qt finds an item's row from where it last saw it, so
    // clearing or destroying rows that a sort has moved costs time in
    // proportion to the square of their number; back in place, it is linear.
    void RestoreBuildOrder();

    // Ranks the items of the column under every parent that Qt's sort
    // visits.
    void RankForSort(int column);

    // Sorts a model whose top-level rows have no children; false, with
    // nothing done, for any other model or when the items are not ranked.
    bool SortFlatRows(int column, Qt::SortOrder order);

    // Moves every top-level row to newRows[row] in one layout change;
    // persistent indexes follow their cells. Qt's items learn their new
    // places, so that finding an item's row stays quick.
    void MoveRows(const std::vector<int>& newRows);

    // The item as a CStandardItem, or none; known holds the last class that
    // was one.
    static CStandardItem* AsStandardItem(QStandardItem* child, const std::type_info*& known);

    std::vector<CStandardItem*> mUpdated;
    bool mUpdatesQueued = false;
    bool mSorted = false;
};
