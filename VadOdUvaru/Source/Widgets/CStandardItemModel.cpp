#include "CStandardItemModel.h"

#include "CStandardItem.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMetaObject>
#include <QMimeData>

#include <algorithm>
#include <memory>
#include <typeinfo>
#include <unordered_map>

namespace
{
// The payload: the process id, then the keys.
QByteArray EncodeKeys(const QStringList& keys)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint64(QCoreApplication::applicationPid()) << keys;
    return bytes;
}
} // namespace

CStandardItemModel::CStandardItemModel() : QStandardItemModel(nullptr) {}

CStandardItemModel::~CStandardItemModel()
{
    RestoreBuildOrder();
    for (CStandardItem* item : mUpdated)
        if (item != nullptr)
            item->mNotedModel = nullptr;
    mUpdated.clear();
}

bool CStandardItemModel::CanDropMimeData(const QMimeData*, const QModelIndex&) { return true; }

Qt::DropAction CStandardItemModel::GetDropAction(const QMimeData*, const QModelIndex&)
{
    return Qt::IgnoreAction;
}

void CStandardItemModel::ResetModel()
{
    // The rows and columns that Rebuild adds are announced by the reset
    // alone: views take no row or column notices in the middle of one.
    beginResetModel();
    RestoreBuildOrder();
    bool wasBlocked = blockSignals(true);
    Rebuild();
    blockSignals(wasBlocked);
    endResetModel();
}

void CStandardItemModel::Clear()
{
    RestoreBuildOrder();
    bool wasBlocked = blockSignals(true);
    clear();
    blockSignals(wasBlocked);
}

void CStandardItemModel::sort(int column, Qt::SortOrder order)
{
    if (SortFlatRows(column, order))
        return;
    mSorted = true;
    RankForSort(column);
    CStandardItem::sRankOrder = true;
    QStandardItemModel::sort(column, order);
    CStandardItem::sRankOrder = false;
    // The ranking ran the hooks of every item of the column. Asking each
    // moved item for its row would cost time in proportion to the square of
    // the rows (Qt searches from where the item stood before), and would
    // leave the items remembering their sorted places, so that clearing the
    // rows once they are back in their build order would cost as much
    // again: the notices cover their parents' whole tables instead.
    if (!mUpdated.empty())
        mWholeTables = true;
}

CStandardItem* CStandardItemModel::AsStandardItem(QStandardItem* child, const std::type_info*& known)
{
    // Rows of one column are mostly of one class: a type test spares the
    // cast.
    if (known != nullptr && typeid(*child) == *known)
        return static_cast<CStandardItem*>(child);
    auto* item = dynamic_cast<CStandardItem*>(child);
    if (item != nullptr)
        known = &typeid(*child);
    return item;
}

bool CStandardItemModel::SortFlatRows(int column, Qt::SortOrder order)
{
    QStandardItem* root = invisibleRootItem();
    const int rows = root->rowCount(), columns = root->columnCount();
    if (column < 0 || column >= columns || rows == 0)
        return false;

    // The keys of the items of the column, in row order; rows without one
    // go last.
    CStandardItem::SortKeys keys{size_t(rows)};
    std::vector<int> itemRows, emptyRows;
    itemRows.reserve(size_t(rows));
    const std::type_info* known = nullptr;
    for (int row = 0; row < rows; row++)
    {
        for (int at = 0; at < columns; at++)
        {
            QStandardItem* child = root->child(row, at);
            if (child != nullptr && child->hasChildren())
                return false;
        }
        QStandardItem* child = root->child(row, column);
        if (child == nullptr)
        {
            emptyRows.push_back(row);
            continue;
        }
        CStandardItem* item = AsStandardItem(child, known);
        if (item == nullptr || !item->SortsByValues())
            return false;
        // The hook runs and the key is read while the item is at hand.
        item->EnsureUpdatedIn(this);
        if (!keys.Add(*item))
            return false;
        itemRows.push_back(row);
    }
    std::vector<int32_t> ranks;
    if (!keys.Rank(ranks))
        return false;

    // The new row of each row: by rank, equal ranks in their present order
    // (as Qt's stable sort leaves them), then the rows without an item.
    const int32_t rankCount = ranks.empty() ? 0 : *std::max_element(ranks.begin(), ranks.end()) + 1;
    std::vector<int> starts(size_t(rankCount) + 1, 0);
    for (int32_t rank : ranks)
        starts[size_t(order == Qt::AscendingOrder ? rank : rankCount - 1 - rank) + 1]++;
    for (size_t n = 1; n < starts.size(); n++)
        starts[n] += starts[n - 1];
    std::vector<int> newRows(itemRows.size() + emptyRows.size());
    for (size_t n = 0; n < itemRows.size(); n++)
    {
        const int32_t rank = order == Qt::AscendingOrder ? ranks[n] : rankCount - 1 - ranks[n];
        newRows[size_t(itemRows[n])] = starts[size_t(rank)]++;
    }
    int next = int(itemRows.size());
    for (int row : emptyRows)
        newRows[size_t(row)] = next++;

    MoveRows(newRows);
    // The items know their rows: clearing them costs no search.
    mSorted = false;
    return true;
}

void CStandardItemModel::MoveRows(const std::vector<int>& newRows)
{
    QStandardItem* root = invisibleRootItem();
    const int rows = root->rowCount(), columns = root->columnCount();
    const QList<QPersistentModelIndex> parents{QPersistentModelIndex(QModelIndex())};
    emit layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);

    // Taking an item out drops the persistent index of its cell: they wait
    // past the last row while the items move.
    QModelIndexList persistent = persistentIndexList(), parked;
    parked.reserve(persistent.size());
    for (const QModelIndex& index : persistent)
        parked.append(createIndex(rows + index.row(), index.column(), root));
    changePersistentIndexList(persistent, parked);

    // Each item that moves is taken and placed once, in the order of the
    // present rows, so that each pass walks the items as they lie.
    bool wasBlocked = blockSignals(true);
    // Only the cells of the rows that move are written and read.
    std::unique_ptr<QStandardItem*[]> cells(new QStandardItem*[size_t(rows) * size_t(columns)]);
    for (int row = 0; row < rows; row++)
        if (newRows[size_t(row)] != row)
            for (int at = 0; at < columns; at++)
                cells[size_t(row) * size_t(columns) + size_t(at)] = root->takeChild(row, at);
    for (int row = 0; row < rows; row++)
        if (newRows[size_t(row)] != row)
            for (int at = 0; at < columns; at++)
                if (QStandardItem* cell = cells[size_t(row) * size_t(columns) + size_t(at)])
                    root->setChild(newRows[size_t(row)], at, cell);
    blockSignals(wasBlocked);

    QModelIndexList placed;
    placed.reserve(persistent.size());
    for (const QModelIndex& index : persistent)
        placed.append(this->index(newRows[size_t(index.row())], index.column()));
    changePersistentIndexList(parked, placed);
    emit layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
}

void CStandardItemModel::RankForSort(int column)
{
    if (column < 0)
        return;
    std::vector<QStandardItem*> parents{invisibleRootItem()};
    std::vector<CStandardItem*> items;
    std::vector<int32_t> ranks;
    const std::type_info* known = nullptr;
    while (!parents.empty())
    {
        QStandardItem* parent = parents.back();
        parents.pop_back();
        int rows = parent->rowCount(), columns = parent->columnCount();
        if (column >= columns)
            continue;

        items.clear();
        bool byValues = true;
        for (int row = 0; row < rows; row++)
        {
            QStandardItem* child = parent->child(row, column);
            if (child == nullptr)
                continue;
            CStandardItem* item = AsStandardItem(child, known);
            if (item == nullptr || !item->SortsByValues())
                byValues = false;
            else
                items.push_back(item);
        }
        if (byValues && CStandardItem::RankForSort(items, ranks))
            for (size_t n = 0; n < items.size(); n++)
                items[n]->mSortRank = ranks[n];
        else
            for (CStandardItem* item : items)
                item->mSortRank = -1;

        for (int row = 0; row < rows; row++)
            for (int at = 0; at < columns; at++)
            {
                QStandardItem* child = parent->child(row, at);
                if (child != nullptr && child->hasChildren())
                    parents.push_back(child);
            }
    }
}

void CStandardItemModel::RestoreBuildOrder()
{
    if (!mSorted)
        return;
    mSorted = false;
    bool wasBlocked = blockSignals(true);
    CStandardItem::sBuildOrder = true;
    QStandardItemModel::sort(0, Qt::AscendingOrder);
    CStandardItem::sBuildOrder = false;
    blockSignals(wasBlocked);
}

void CStandardItemModel::DoMessage(NBroadcastMsg, void*) {}

QStringList CStandardItemModel::mimeTypes() const
{
    return {QString::fromLatin1(kCLibraryItemsMimeType), QStringLiteral("text/uri-list")};
}

QMimeData* CStandardItemModel::mimeData(const QModelIndexList& indexes) const
{
    QStringList keys;
    for (const QModelIndex& index : indexes)
    {
        if (index.column() != 0)
            continue;
        QString key = index.data(kCItemKeyRole).toString();
        if (!key.isEmpty() && !keys.contains(key))
            keys.append(key);
    }
    if (keys.isEmpty())
        return nullptr;
    return CreateMimeData(keys);
}

QMimeData* CStandardItemModel::CreateMimeData(const QStringList& keys)
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kCLibraryItemsMimeType), EncodeKeys(keys));
    return data;
}

QStringList CStandardItemModel::GetMimeDataKeys(const QMimeData* mimeData)
{
    if (mimeData == nullptr)
        return {};
    QByteArray bytes = mimeData->data(QString::fromLatin1(kCLibraryItemsMimeType));
    if (bytes.isEmpty())
        return {};
    QDataStream stream(bytes);
    qint64 process = 0;
    QStringList keys;
    stream >> process >> keys;
    if (stream.status() != QDataStream::Ok || process != QCoreApplication::applicationPid())
        return {};
    return keys;
}

bool CStandardItemModel::IsAcceptableDrop(const QMimeData* mimeData)
{
    if (mimeData == nullptr)
        return false;
    return mimeData->hasUrls() || !GetMimeDataKeys(mimeData).isEmpty();
}

void CStandardItemModel::NoteItemUpdated(CStandardItem* item)
{
    if (item->mNotedModel != nullptr)
        return;
    item->mNotedModel = this;
    item->mNotedSlot = mUpdated.size();
    mUpdated.push_back(item);
    if (!mUpdatesQueued)
    {
        mUpdatesQueued = true;
        QMetaObject::invokeMethod(this, &CStandardItemModel::SendUpdates, Qt::QueuedConnection);
    }
}

void CStandardItemModel::SendUpdates()
{
    mUpdatesQueued = false;
    std::vector<CStandardItem*> items;
    items.swap(mUpdated);

    // One notice per parent, over the rows and columns of its changed items.
    struct Block
    {
        int top, left, bottom, right;
    };
    std::unordered_map<QStandardItem*, Block> blocks;
    const bool wholeTables = mWholeTables;
    mWholeTables = false;
    for (CStandardItem* item : items)
    {
        if (item == nullptr)
            continue;
        item->mNotedModel = nullptr;
        if (item->model() != this)
            continue;
        QStandardItem* parent = item->parent() != nullptr ? item->parent() : invisibleRootItem();
        if (wholeTables)
        {
            blocks.try_emplace(parent, Block{0, 0, parent->rowCount() - 1, parent->columnCount() - 1});
            continue;
        }
        int row = item->row(), column = item->column();
        auto [found, inserted] = blocks.try_emplace(parent, Block{row, column, row, column});
        if (!inserted)
        {
            Block& block = found->second;
            block.top = std::min(block.top, row);
            block.left = std::min(block.left, column);
            block.bottom = std::max(block.bottom, row);
            block.right = std::max(block.right, column);
        }
    }
    for (const auto& [parent, block] : blocks)
    {
        QModelIndex parentIndex = parent == invisibleRootItem() ? QModelIndex() : parent->index();
        emit dataChanged(index(block.top, block.left, parentIndex),
                         index(block.bottom, block.right, parentIndex));
    }
}

void CStandardItemModel::ScheduleReset()
{
    if (mResetPending)
        return;
    mResetPending = true;
    QMetaObject::invokeMethod(
        this,
        [this]
        {
            mResetPending = false;
            ResetModel();
        },
        Qt::QueuedConnection);
}
