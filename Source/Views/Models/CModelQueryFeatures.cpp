/*
 * Fills a flat table with the features of the shown query, or of the whole library when there is
 * none. Each new set runs from ReadFeatures through SetFeatures, which compares it with the old
 * one and hands it to the group, to ShowUnhidden, which drops what the group's filter hides and
 * resets the model into Rebuild. The name cells made there anchor their rows: mRowIndex finds a
 * feature's row through them, and EnsureCell takes the feature for the other cells from them.
 * DoMessage turns notices into a refresh, a removal, a rewritten row or new texts.
 */
#include "CModelQueryFeatures.h"

#include "CFeature.h"
#include "CFeatureGroup.h"
#include "CItemQueryFeature.h"
#include "CLibraryAccess.h"
#include "CLibraryDragData.h"
#include "CQuery.h"
#include "CUnitConverter.h"
#include "QtBundle.h"

#include <algorithm>
#include <unordered_set>

namespace
{
struct ColumnSpec
{
    int32_t kind;
    const char* header;
    Qt::ItemFlags flags;
};

constexpr Qt::ItemFlags kNameFlags =
    Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
constexpr Qt::ItemFlags kValueFlags = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;

// Read by column number, so the entries must stay in column order; Rebuild takes entry 0 for the
// name cells.
const ColumnSpec kColumns[kQueryFeatureColumnCount] = {
    {kQueryFeatureColumnName, "BrowserName", kNameFlags},
    {kQueryFeatureColumnKind, "BrowserKind", kValueFlags},
    {kQueryFeatureColumnPosition, "BrowserPosition", kValueFlags},
    {kQueryFeatureColumnDistance, "BrowserDistance", kValueFlags},
    {kQueryFeatureColumnTime, "BrowserTime", kValueFlags},
};

// Compares as sets: {A, B} equals {B, A} but not {A, C}. Counting only sizes and membership relies
// on neither list repeating a feature.
bool SameMembers(const std::vector<CFeature*>& a, const std::vector<CFeature*>& b)
{
    if (a.size() != b.size())
        return false;
    std::unordered_set<const CFeature*> members(a.begin(), a.end());
    return std::all_of(b.begin(), b.end(), [&](const CFeature* f) { return members.count(f) != 0; });
}
} // namespace

CModelQueryFeatures::CModelQueryFeatures(CLibraryAccess* library) : mLibrary(library)
{
    setColumnCount(kQueryFeatureColumnCount);
    for (int column = 0; column < kQueryFeatureColumnCount; ++column)
        setHeaderData(column, Qt::Horizontal,
                      GetBundleQString(kColumns[column].header, kColumns[column].header));
    CUnitConverter::GetShared()->AddListener(this);
    // Without a library the table can still show a query; ReadFeatures returns nothing when both
    // are missing.
    if (mLibrary != nullptr)
        mLibrary->AddListener(this);
}

CModelQueryFeatures::~CModelQueryFeatures()
{
    // The items leave their features before this listener goes.
    RemoveAllBroadcasters();
    // Emptied before the items are deleted, so the index never holds a pointer to a deleted item.
    mRowIndex.clear();
    Clear();
}

// When the new query holds the same features as the old one, Refresh leaves the rows alone and the
// views keep their selection.
void CModelQueryFeatures::SetQuery(CQuery* query)
{
    if (mQuery != nullptr)
        mQuery->RemoveListener(this);
    mQuery = query;
    if (mQuery != nullptr)
        mQuery->AddListener(this);
    Refresh();
}

// Swaps the listener only. The group gets its members from SetFeatures when the set changes, so
// set the group before the query.
void CModelQueryFeatures::SetGroup(CFeatureGroup* group)
{
    if (mGroup != nullptr)
        mGroup->RemoveListener(this);
    mGroup = group;
    if (mGroup != nullptr)
        mGroup->AddListener(this);
}

std::vector<CFeature*> CModelQueryFeatures::ReadFeatures() const
{
    if (mQuery != nullptr)
        return mQuery->GetFeatures();
    // The empty id list asks for every feature, not for none.
    if (mLibrary != nullptr)
        return mLibrary->GetFeatures({});
    return {};
}

void CModelQueryFeatures::Refresh() { SetFeatures(ReadFeatures()); }

void CModelQueryFeatures::SetFeatures(std::vector<CFeature*> features)
{
    // The comparison covers the hidden features too and ignores order, so a query that merely
    // reorders its features leaves the rows as they are. With no rows in the index it is skipped.
    if (!mRowIndex.empty() && SameMembers(mAllFeatures, features))
        return;
    // Empty before and empty now: a reset would change nothing.
    if (mRowIndex.empty() && features.empty() && mAllFeatures.empty() && rowCount() == 0)
        return;
    mAllFeatures = std::move(features);
    if (mGroup != nullptr)
    {
        // The group's notice of its new members is answered below.
        mSettingGroup = true;
        mGroup->SetFeatures(mAllFeatures);
        mSettingGroup = false;
    }
    // Comes after the group has its new members, because IsHidden is asked about each of them.
    ShowUnhidden();
}

// Also answers a changed filter, so it starts from mAllFeatures each time: with ten features of
// which three are hidden, mFeatures gets seven and mAllFeatures keeps ten, ready for when the
// filter goes.
void CModelQueryFeatures::ShowUnhidden()
{
    if (mGroup == nullptr || !mGroup->GetFilter())
        mFeatures = mAllFeatures;
    else
    {
        mFeatures.clear();
        for (CFeature* feature : mAllFeatures)
            if (!mGroup->IsHidden(feature))
                mFeatures.push_back(feature);
    }
    ResetModel();
}

void CModelQueryFeatures::Rebuild()
{
    mRowIndex.clear();
    // Items leave their features as they are deleted.
    setRowCount(0);
    setRowCount(int(mFeatures.size()));
    setColumnCount(kQueryFeatureColumnCount);
    mRowIndex.reserve(mFeatures.size());
    // The name cells now; the other cells when first asked for (a view
    // asks for the rows it shows, a sort for its column).
    for (int row = 0; row < int(mFeatures.size()); ++row)
    {
        CFeature* feature = mFeatures[size_t(row)];
        // For 1000 features this makes 1000 items up front instead of 5000.
        auto* item = new CItemQueryFeature(this, feature, kColumns[0].kind, kColumns[0].flags);
        setItem(row, 0, item);
        mRowIndex[feature] = item;
    }
}

// Returns the cell, making it if the row has a name cell and the column is one of the others.
// Column 0 and positions outside the table are never filled here. It is const because data and
// flags, which are const, need it.
QStandardItem* CModelQueryFeatures::EnsureCell(int row, int column) const
{
    auto* self = const_cast<CModelQueryFeatures*>(this);
    QStandardItem* cell = self->item(row, column);
    if (cell != nullptr || column <= 0 || column >= kQueryFeatureColumnCount || row < 0 || row >= rowCount())
        return cell;
    // The feature comes from the row's name cell, not from mFeatures[row]: after a sort the two
    // orders differ.
    auto* first = dynamic_cast<CItemQueryFeature*>(self->item(row, 0));
    if (first == nullptr)
        return nullptr;
    auto* made =
        new CItemQueryFeature(self, first->GetFeature(), kColumns[column].kind, kColumns[column].flags);
    // setItem would announce a change while a view is in the middle of asking for data, and the
    // view would ask again. The earlier blocking state is put back, in case a caller had already
    // blocked the signals.
    bool wasBlocked = self->blockSignals(true);
    self->setItem(row, column, made);
    self->blockSignals(wasBlocked);
    return made;
}

QVariant CModelQueryFeatures::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && !index.parent().isValid())
        EnsureCell(index.row(), index.column());
    return CStandardItemModel::data(index, role);
}

Qt::ItemFlags CModelQueryFeatures::flags(const QModelIndex& index) const
{
    // For an empty cell QStandardItemModel reports default flags, which include editing and
    // dropping; the cell must exist for its column's own flags to count.
    if (index.isValid() && !index.parent().isValid())
        EnsureCell(index.row(), index.column());
    return CStandardItemModel::flags(index);
}

bool CModelQueryFeatures::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Qt would otherwise put a plain QStandardItem in the empty cell to hold the value.
    if (index.isValid() && !index.parent().isValid())
        EnsureCell(index.row(), index.column());
    return CStandardItemModel::setData(index, value, role);
}

void CModelQueryFeatures::sort(int column, Qt::SortOrder order)
{
    // Qt moves rows without an item in the sorted column to the end unsorted, so every row gets
    // its cell first.
    for (int row = 0; row < rowCount(); ++row)
        EnsureCell(row, column);
    CStandardItemModel::sort(column, order);
}

CItemQueryFeature* CModelQueryFeatures::GetItemOfFeature(const CFeature* feature) const
{
    auto found = mRowIndex.find(feature);
    return found == mRowIndex.end() ? nullptr : found->second;
}

// The index is worked out from the item at each call, so it stays right after a sort has moved the
// row.
QModelIndex CModelQueryFeatures::GetIndexOfFeature(const CFeature* feature) const
{
    CItemQueryFeature* item = GetItemOfFeature(feature);
    return item == nullptr ? QModelIndex() : item->index();
}

std::vector<CFeature*> CModelQueryFeatures::GetFeaturesOfIndexes(const QModelIndexList& indexes) const
{
    std::vector<CFeature*> features;
    std::unordered_set<int> rows;
    for (const QModelIndex& index : indexes)
    {
        // A fully selected row arrives as five indexes, one for each column; only the first of
        // them adds the feature.
        if (!index.isValid() || index.model() != this || !rows.insert(index.row()).second)
            continue;
        if (CFeature* feature = GetFeatureAtRow(index.row()))
            features.push_back(feature);
    }
    return features;
}

CFeature* CModelQueryFeatures::GetFeatureAtRow(int row) const
{
    auto* item = dynamic_cast<CItemQueryFeature*>(this->item(row, 0));
    return item != nullptr ? item->GetFeature() : nullptr;
}

QStringList CModelQueryFeatures::mimeTypes() const { return {QString::fromLatin1(kLibraryFeaturesMimeType)}; }

QMimeData* CModelQueryFeatures::mimeData(const QModelIndexList& indexes) const
{
    std::vector<CLibraryDragEntry> entries;
    // The payload names features by id and class, so a feature with id 0 cannot be named in it and
    // is left out.
    for (CFeature* feature : GetFeaturesOfIndexes(indexes))
        if (feature->GetId() != 0)
            entries.push_back({feature->GetId(), feature->GetClass()});
    return CLibraryDragData::Create(QString::fromLatin1(kLibraryFeaturesMimeType), entries);
}

// The undo calls this method again, which records the way back: after A becomes B, undoing to A
// records an undo to B.
void CModelQueryFeatures::RenameFeature(CFeature* feature, const NString& name)
{
    NString current = feature->GetName();
    if (name == current)
        return;
    // The undo finds the feature again by its id, so that it never touches
    // a feature that has gone meanwhile.
    CLibraryAccess* library = mLibrary;
    int64_t id = feature->GetId();
    // Without an id or a library there is nothing to look up, so the pointer itself is kept and
    // the feature must outlive the undo action.
    CFeature* freeFeature = id == 0 || library == nullptr ? feature : nullptr;
    RecordUndo(
        [this, library, id, freeFeature, current]
        {
            CFeature* target = freeFeature;
            if (target == nullptr)
            {
                std::vector<CFeature*> found = library->GetFeatures({id});
                // Anything but exactly one feature with this id leaves the target empty, and the
                // undo then does nothing.
                if (found.size() == 1 && found.front()->GetId() == id)
                    target = found.front();
            }
            if (target != nullptr)
                RenameFeature(target, current);
        },
        "UndoRename");
    feature->SetName(name);
}

// A feature without a row, such as one hidden by the filter, is ignored.
void CModelQueryFeatures::RefreshRow(const CFeature* feature)
{
    CItemQueryFeature* first = GetItemOfFeature(feature);
    if (first == nullptr)
        return;
    int row = first->row();
    // Cells not made yet take the new texts when they are made.
    for (int column = 0; column < kQueryFeatureColumnCount; ++column)
        if (auto* cell = dynamic_cast<CItemQueryFeature*>(item(row, column)))
            cell->Refresh();
}

// Goes through SetFeatures so that the group drops the features as well. The removed pointers are
// only compared here.
void CModelQueryFeatures::RemoveFeatures(const std::vector<CFeature*>& removed)
{
    std::unordered_set<const CFeature*> gone(removed.begin(), removed.end());
    std::vector<CFeature*> kept;
    kept.reserve(mAllFeatures.size());
    for (CFeature* feature : mAllFeatures)
        if (gone.count(feature) == 0)
            kept.push_back(feature);
    SetFeatures(std::move(kept));
}

void CModelQueryFeatures::RewriteAllTexts()
{
    // Raised before the signal, so a view that asks for data in answer to it already meets the new
    // generation.
    ++mTextGeneration;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void CModelQueryFeatures::DoMessage(NBroadcastMsg message, void* param)
{
    switch (message)
    {
    case kMsgGroupModified:
        // The flag is up while SetFeatures fills the group; without it that notice would reset the
        // table once more than needed.
        if (!mSettingGroup)
            ShowUnhidden();
        break;
    case kMsgGroupFeatureModified:
        // A void pointer must go back to the type it was sent as, CLibraryObject, before the step
        // down to CFeature.
        RefreshRow(static_cast<const CFeature*>(static_cast<CLibraryObject*>(param)));
        break;
    case kMsgLibraryFeaturesAdded:
        Refresh();
        break;
    case kMsgLibraryFeaturesRemoved:
        // The removed features are freed after this notice: they leave the
        // table now, whatever the query has heard yet.
        if (param != nullptr)
            RemoveFeatures(*static_cast<const std::vector<CFeature*>*>(param));
        break;
    case kMsgLibraryObjectModified:
        if (mQuery != nullptr && param == static_cast<CLibraryObject*>(mQuery))
            Refresh();
        break;
    case kMsgUnitConverterChanged:
        RewriteAllTexts();
        break;
    default:
        break;
    }
}
