/*
 * Builds the library window's tree of panels and carries out drops and renames on it. Rebuild
 * makes four header rows, for content, store, devices and queries, and registers with the device
 * manager and the library, whose notices reach DoMessage and reset the model. A reset replaces the
 * items, so panels are known by text keys that mPanels maps to the current items. Drops are judged
 * by GetDropAction and passed on by dropMimeData to MoveQueries, AddFeatures or ImportUrls.
 * Renames record their own undo before they change the name.
 */
#include "CModelLibraryPanels.h"

#include "CDeviceManager.h"
#include "CFeature.h"
#include "CItemLibraryPanel.h"
#include "CLibraryAccess.h"
#include "CLocationDevice.h"
#include "CLocationServer.h"
#include "CQueryContainer.h"
#include "QtBundle.h"
#include "QtConversions.h"

#include <QIcon>
#include <QMimeData>
#include <QPixmap>

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace
{
constexpr Qt::ItemFlags kHeaderFlags = Qt::ItemIsEnabled;
constexpr Qt::ItemFlags kPanelFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
constexpr Qt::ItemFlags kDeviceFlags = kPanelFlags | Qt::ItemIsEditable;
constexpr Qt::ItemFlags kSmartQueryFlags = kPanelFlags | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
// Only queries that are not smart get the drop flag, in line with GetDropAction, which refuses
// drops on smart ones.
constexpr Qt::ItemFlags kQueryFlags = kSmartQueryFlags | Qt::ItemIsDropEnabled;

struct FixedPanel
{
    const char* key;
    const char* caption;
    const char* icon;
};

const FixedPanel kContent[] = {
    {"content.locations", "LibraryContentLocations", "LibraryContentLocations.png"},
    {"content.search", "LibraryContentSearch", "LibraryContentSearch.png"},
    {"content.navigate", "LibraryContentNavigate", "LibraryContentNavigate.png"},
    {"content.maps", "LibraryContentMaps", "LibraryContentMaps.png"},
};

// The store group holds the store's home page alone: the library window has
// a panel for no other store entry.
const FixedPanel kStore[] = {
    {"store.home", "LibraryStoreHome", "LibraryStoreHome.png"},
};

QString FeaturesType() { return QString::fromLatin1(kLibraryFeaturesMimeType); }
QString QueriesType() { return QString::fromLatin1(kLibraryQueriesMimeType); }

// True for a payload of this process with at least one entry; null data gives false.
bool HasQueries(const QMimeData* data) { return CLibraryDragData::IsOwnPayload(data, QueriesType()); }
bool HasFeatures(const QMimeData* data) { return CLibraryDragData::IsOwnPayload(data, FeaturesType()); }
bool HasUrls(const QMimeData* data) { return data != nullptr && data->hasUrls(); }
} // namespace

// Either pointer may be null: Rebuild then leaves that group with its header alone.
CModelLibraryPanels::CModelLibraryPanels(CLibraryAccess* library, CDeviceManager* devices)
    : mLibrary(library), mDevices(devices)
{
}

CModelLibraryPanels::~CModelLibraryPanels()
{
    // Notices are cut off first, so none can start a rebuild during the teardown. The undo actions
    // capture this model and must go with it, and the map is emptied before the items it points
    // at.
    RemoveAllBroadcasters();
    ClearUndo();
    mPanels.clear();
    Clear();
}

NString CModelLibraryPanels::GetDeviceKey(const CLocationDevice* device)
{
    return NString("device.") + device->GetUniqueIDText();
}

// Made from the id, so the key outlives a rename and a rebuild: id 42 gives "query.42".
NString CModelLibraryPanels::GetQueryKey(const CQuery* query)
{
    return NString("query.") + NString(std::to_string(query->GetId()).c_str());
}

CItemLibraryPanel* CModelLibraryPanels::CreatePanel(Qt::ItemFlags flags, const NString& key,
                                                    const char* caption, const char* icon)
{
    auto* item = new CItemLibraryPanel(this, key);
    item->setFlags(flags);
    if (caption != nullptr && *caption != 0)
        item->SetDisplayValue(GetBundleQString(caption, caption));
    if (icon != nullptr && *icon != 0)
        item->SetDecorationValue(QIcon(QPixmap::fromImage(LoadBundleImage(icon, NString()))));
    // The map holds one item per key; a later panel with the same key replaces the earlier entry.
    mPanels[key] = item;
    return item;
}

CItemLibraryPanel* CModelLibraryPanels::CreateDevicePanel(Qt::ItemFlags flags, CLocationDevice* device)
{
    // A network device's name cannot be edited in the tree, so the flag is taken off whatever the
    // caller passed.
    if (device->GetDeviceClass() == kDeviceClassNetwork)
        flags &= ~Qt::ItemIsEditable;
    CItemLibraryPanel* item = CreatePanel(flags, GetDeviceKey(device), nullptr, nullptr);
    item->BindDevice(device);
    return item;
}

CItemLibraryPanel* CModelLibraryPanels::CreateQueryPanel(Qt::ItemFlags flags, CQuery* query)
{
    CItemLibraryPanel* item = CreatePanel(flags, GetQueryKey(query), nullptr, nullptr);
    item->BindQuery(query);
    return item;
}

CItemLibraryPanel* CModelLibraryPanels::GetItemForKey(const NString& key) const
{
    auto found = mPanels.find(key);
    return found == mPanels.end() ? nullptr : found->second;
}

CItemLibraryPanel* CModelLibraryPanels::GetItemForDevice(const CLocationDevice* device) const
{
    return device == nullptr ? nullptr : GetItemForKey(GetDeviceKey(device));
}

CItemLibraryPanel* CModelLibraryPanels::GetItemForQuery(const CQuery* query) const
{
    return query == nullptr ? nullptr : GetItemForKey(GetQueryKey(query));
}

void CModelLibraryPanels::Rebuild()
{
    // The broadcasters are dropped because the listeners are added again below; without this each
    // rebuild would register once more. The map goes before clear() deletes the items it points
    // at.
    RemoveAllBroadcasters();
    mPanels.clear();
    clear();
    mFolderCount = 0;
    mQueryCount = 0;
    // Drops outside the panels fall to the root item. clear() has replaced that item, so the flag
    // is set on the new one.
    invisibleRootItem()->setFlags(invisibleRootItem()->flags() | Qt::ItemIsDropEnabled);

    QStandardItem* content = CreatePanel(kHeaderFlags, "library.content", "LibraryContentHeader", nullptr);
    appendRow(content);
    for (const FixedPanel& panel : kContent)
        content->appendRow(CreatePanel(kPanelFlags, panel.key, panel.caption, panel.icon));

    QStandardItem* store = CreatePanel(kHeaderFlags, "library.store", "LibraryStoreHeader", nullptr);
    appendRow(store);
    for (const FixedPanel& panel : kStore)
        store->appendRow(CreatePanel(kPanelFlags, panel.key, panel.caption, panel.icon));

    QStandardItem* devices = CreatePanel(kHeaderFlags, "library.devices", "LibraryDevicesHeader", nullptr);
    appendRow(devices);
    if (mDevices != nullptr)
    {
        mDevices->AddListener(this);
        for (CLocationDevice* device : mDevices->GetDevices())
        {
            devices->appendRow(CreateDevicePanel(kDeviceFlags, device));
        }
    }

    QStandardItem* queries = CreatePanel(kHeaderFlags, "library.queries", "LibraryQueriesHeader", nullptr);
    appendRow(queries);
    if (mLibrary != nullptr)
    {
        mLibrary->AddListener(this);
        AddQueries(queries, nullptr);
    }
}

// Adds the rows for a container's queries under the parent, folders recursively; a null container
// means the top level. The library must not be null, which Rebuild checks before the first call.
void CModelLibraryPanels::AddQueries(QStandardItem* parent, CQuery* container)
{
    for (CQuery* query : GetChildQueries(container))
    {
        // Queries about to be freed get no row, even if the library still lists them. The ancestor
        // test ends the recursion when folders hold each other: if C holds A, A holds B and B
        // holds A, the rows are C, A, B and nothing below.
        if (mRemoving.count(query) != 0 || IsAncestor(parent, query))
            continue;
        bool smart = query->IsClass(kLibraryClassSmart);
        CItemLibraryPanel* item = CreateQueryPanel(smart ? kSmartQueryFlags : kQueryFlags, query);
        parent->appendRow(item);
        if (query->IsClass(kLibraryClassContainer))
        {
            // These are counts of rows, so a query that stands in two folders counts twice.
            ++mFolderCount;
            AddQueries(item, query);
        }
        else
            ++mQueryCount;
    }
}

// The queries directly inside a folder, or those at the top level for null. A container passed
// here must be of class kLibraryClassContainer, because it is cast without a check.
std::vector<CQuery*> CModelLibraryPanels::GetChildQueries(CQuery* container) const
{
    if (container == nullptr)
    {
        // Queries inside a folder stand there only, not also at the top.
        std::vector<CQuery*> top = mLibrary->GetQueries(nullptr);
        // Collects the ids held by the listed folders. With queries 1, 2 and 3, where 1 is a
        // folder holding 3, the set is {3} and the top level is 1 and 2.
        std::unordered_set<int64_t> inside;
        for (CQuery* query : top)
            if (query->IsClass(kLibraryClassContainer))
                for (int64_t id : static_cast<CQueryContainer*>(query)->GetObjectIds())
                    inside.insert(id);
        top.erase(
            std::remove_if(top.begin(), top.end(), [&](CQuery* q) { return inside.count(q->GetId()) != 0; }),
            top.end());
        return top;
    }
    // The store may answer more than the folder's members.
    auto* folder = static_cast<CQueryContainer*>(container);
    std::vector<int64_t> ids = folder->GetObjectIds();
    std::unordered_set<int64_t> members(ids.begin(), ids.end());
    std::vector<CQuery*> children;
    // The children come in the library's order, not in that of the folder's id list. A folder that
    // lists itself is left out.
    for (CQuery* query : mLibrary->GetQueries(folder))
        if (query != container && members.count(query->GetId()) != 0)
            children.push_back(query);
    return children;
}

bool CModelLibraryPanels::IsAncestor(QStandardItem* item, const CQuery* query) const
{
    // The climb starts with the item itself and ends after its top-level row, whose parent() is
    // null.
    for (; item != nullptr; item = item->parent())
        if (auto* panel = dynamic_cast<CItemLibraryPanel*>(item);
            panel != nullptr && panel->GetQuery() == query)
            return true;
    return false;
}

// Collects the queries at all depths, each once, in no tree order because the list is worked off
// from its back. It starts from the library's unfiltered list, so folders that hold each other,
// which GetChildQueries(nullptr) leaves out, are still found.
std::vector<CQuery*> CModelLibraryPanels::GetAllQueries() const
{
    std::vector<CQuery*> all;
    if (mLibrary == nullptr)
        return all;
    std::vector<CQuery*> pending = mLibrary->GetQueries(nullptr);
    std::unordered_set<CQuery*> seen;
    while (!pending.empty())
    {
        CQuery* query = pending.back();
        pending.pop_back();
        // A query can be reached through several folders or through a cycle; without this test the
        // loop would repeat it or not end.
        if (!seen.insert(query).second)
            continue;
        all.push_back(query);
        if (query->IsClass(kLibraryClassContainer))
        {
            std::vector<CQuery*> inner = GetChildQueries(query);
            pending.insert(pending.end(), inner.begin(), inner.end());
        }
    }
    return all;
}

CQuery* CModelLibraryPanels::GetQueryAt(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    auto* item = dynamic_cast<CItemLibraryPanel*>(itemFromIndex(index.siblingAtColumn(0)));
    return item == nullptr ? nullptr : item->GetQuery();
}

QStringList CModelLibraryPanels::mimeTypes() const
{
    return {FeaturesType(), QueriesType(), QString::fromLatin1(kUriListMimeType)};
}

Qt::DropActions CModelLibraryPanels::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

QMimeData* CModelLibraryPanels::mimeData(const QModelIndexList& indexes) const
{
    std::vector<CLibraryDragEntry> entries;
    // A selection has an index for each column of a row, so column 0 alone stands for the row.
    // Rows without a query, or whose query has id 0, are skipped; if none is left, Create returns
    // null and the view starts no drag.
    for (const QModelIndex& index : indexes)
        if (index.column() == 0)
            if (CQuery* query = GetQueryAt(index); query != nullptr && query->GetId() != 0)
                entries.push_back({query->GetId(), query->GetClass()});
    return CLibraryDragData::Create(QueriesType(), entries);
}

// Decides what a drop may do from the target and the data together. A folder takes queries, a
// simple query takes features or URLs, and other queries take nothing. Elsewhere, on headers,
// fixed panels, devices or empty space, queries move to the top level and features or URLs are
// copied.
Qt::DropAction CModelLibraryPanels::GetDropAction(const QMimeData* data, const QModelIndex& index)
{
    CQuery* query = GetQueryAt(index);
    if (query != nullptr)
    {
        if (query->IsClass(kLibraryClassContainer))
            return HasQueries(data) ? Qt::MoveAction : Qt::IgnoreAction;
        if (query->IsClass(kLibraryClassSimple))
            return HasFeatures(data) || HasUrls(data) ? Qt::CopyAction : Qt::IgnoreAction;
        return Qt::IgnoreAction;
    }
    if (HasQueries(data))
        return Qt::MoveAction;
    return HasFeatures(data) || HasUrls(data) ? Qt::CopyAction : Qt::IgnoreAction;
}

bool CModelLibraryPanels::CanDropMimeData(const QMimeData* data, const QModelIndex& index)
{
    return GetDropAction(data, index) != Qt::IgnoreAction;
}

// The row and column are ignored, so a drop between two rows counts as one on their parent. Apart
// from Qt::IgnoreAction the proposed action plays no part either: the target and the data choose
// what is done.
bool CModelLibraryPanels::dropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                       const QModelIndex& parent)
{
    if (action == Qt::IgnoreAction)
        return true;
    if (!CanDropMimeData(data, parent))
        return false;
    CQuery* query = GetQueryAt(parent);
    if (query != nullptr)
    {
        if (query->IsClass(kLibraryClassContainer))
            return MoveQueries(data, query);
        // Features go first when the data also carries URLs, so that library objects are not
        // imported as files.
        if (HasFeatures(data))
            return AddFeatures(data, query);
        return ImportUrls(data, query);
    }
    if (HasQueries(data))
        return MoveQueries(data, nullptr);
    if (HasFeatures(data))
        return AddFeatures(data, nullptr);
    return ImportUrls(data, nullptr);
}

// Turns the dragged ids back into queries of the library, in the order of the payload. Ids that no
// longer exist are dropped, and an id that occurs twice gives one query.
std::vector<CQuery*> CModelLibraryPanels::ReadQueries(const QMimeData* data) const
{
    std::vector<CQuery*> queries;
    std::vector<CLibraryDragEntry> entries = CLibraryDragData::Read(data, QueriesType());
    if (entries.empty())
        return queries;
    std::vector<CQuery*> all = GetAllQueries();
    for (const CLibraryDragEntry& entry : entries)
    {
        auto found = std::find_if(all.begin(), all.end(), [&](CQuery* q) { return q->GetId() == entry.id; });
        if (found != all.end() && std::find(queries.begin(), queries.end(), *found) == queries.end())
            queries.push_back(*found);
    }
    return queries;
}

std::vector<CFeature*> CModelLibraryPanels::ReadFeatures(const QMimeData* data) const
{
    std::vector<CLibraryDragEntry> entries = CLibraryDragData::Read(data, FeaturesType());
    if (entries.empty() || mLibrary == nullptr)
        return {};
    std::vector<int64_t> ids;
    for (const CLibraryDragEntry& entry : entries)
        if (entry.id != 0)
            ids.push_back(entry.id);
    // With zero ids alone in the payload the request would be empty, so it ends here.
    if (ids.empty())
        return {};
    // The library answers an empty id list with every feature: only ids
    // that came back as asked count.
    std::unordered_set<int64_t> wanted(ids.begin(), ids.end());
    std::vector<CFeature*> features;
    for (CFeature* feature : mLibrary->GetFeatures(ids))
        if (wanted.count(feature->GetId()) != 0)
            features.push_back(feature);
    return features;
}

// Moves the dragged queries into the folder, or to the top level for null. No list is kept for the
// top level: a query stands there once no folder holds it, so removing it from the folders is
// enough.
bool CModelLibraryPanels::MoveQueries(const QMimeData* data, CQuery* folder)
{
    std::vector<CQuery*> moved = ReadQueries(data);
    // A folder never goes inside itself.
    moved.erase(std::remove(moved.begin(), moved.end(), folder), moved.end());
    // Removal covers the target folder too, so it has to come before AddObjects; the other way
    // round it would take the queries out again. A query dragged from folder A to B leaves A here
    // and enters B below.
    for (CQuery* query : GetAllQueries())
        if (query->IsClass(kLibraryClassContainer))
            static_cast<CQueryContainer*>(query)->RemoveObjects(moved);
    if (folder != nullptr)
        static_cast<CQueryContainer*>(folder)->AddObjects(moved);
    ResetModel();
    // The selection follows after the reset, when the new items exist: the target folder if there
    // is one, else the first query moved. With neither, the key stays empty and nothing is
    // selected.
    NString key = folder != nullptr ? GetQueryKey(folder)
                  : !moved.empty()  ? GetQueryKey(moved.front())
                                    : NString();
    if (mSelectPanel && !key.IsEmpty())
        mSelectPanel(key);
    return true;
}

// Returns false when none of the dragged features is found in the library any more. The adding
// itself is left to the callback, and the drop counts as done even if none is set.
bool CModelLibraryPanels::AddFeatures(const QMimeData* data, CQuery* target)
{
    std::vector<CFeature*> features = ReadFeatures(data);
    if (features.empty())
        return false;
    if (mAddFeatures)
        mAddFeatures(features, target, false);
    return true;
}

// Hands the URLs to the import callback; as in AddFeatures, a callback that is not set still gives
// true.
bool CModelLibraryPanels::ImportUrls(const QMimeData* data, CQuery* target)
{
    if (!HasUrls(data))
        return false;
    if (mImport)
        mImport(data->urls(), target);
    return true;
}

void CModelLibraryPanels::Renamed(const NString& key)
{
    // The message takes a pointer that is not const, so listeners get a local copy of the key,
    // which lives no longer than this call.
    NString copy = key;
    BroadcastMessage(kMsgLibraryPanelRenamed, &copy);
}

void CModelLibraryPanels::RenameQuery(CQuery* query, const NString& name)
{
    // The old name has to be read before SetName, as the undo restores it. The undo runs through
    // RenameQuery and so records an undo of its own: after "Walks" became "Hikes", undoing brings
    // back "Walks" and records "Hikes".
    NString current = query->GetName();
    NString key = GetQueryKey(query);
    int64_t id = query->GetId();
    // The undo finds the query again by its id, so that it never touches
    // one that has gone meanwhile.
    RecordUndo(
        [this, id, current]
        {
            for (CQuery* found : GetAllQueries())
                if (found->GetId() == id)
                {
                    RenameQuery(found, current);
                    return;
                }
        },
        "UndoRename");
    query->SetName(name);
    // The row's text is set in place, without a reset, so the items stay as they are. A query that
    // has no row is still renamed and announced.
    if (CItemLibraryPanel* item = GetItemForKey(key))
        item->SetDisplayValue(ToQString(name));
    Renamed(key);
}

void CModelLibraryPanels::RenameDevice(CLocationDevice* device, const NString& name)
{
    NString current = device->GetDeviceName();
    NString key = GetDeviceKey(device);
    // The undo keeps the device pointer but uses it only while this token lives; once the device
    // is gone, undoing does nothing.
    std::weak_ptr<void> alive = device->GetLifeToken();
    RecordUndo(
        [this, alive, device, current]
        {
            if (!alive.expired())
                RenameDevice(device, current);
        },
        "UndoRename");
    device->SetDeviceName(name);
    if (CItemLibraryPanel* item = GetItemForKey(key))
        item->SetDisplayValue(ToQString(name));
    Renamed(key);
}

void CModelLibraryPanels::DoMessage(NBroadcastMsg message, void* param)
{
    switch (message)
    {
    case kMsgLibraryQueriesRemoved:
        // The removed queries are freed after this notice: their rows go now.
        if (param != nullptr)
        {
            const auto& removed = *static_cast<const std::vector<CQuery*>*>(param);
            // Filled before the reset, because AddQueries consults this set while it builds the
            // rows.
            mRemoving.insert(removed.begin(), removed.end());
        }
        ResetModel();
        // Emptied right after the rebuild: once the queries are freed, a new query could get the
        // same address and would be left out of the tree.
        mRemoving.clear();
        break;
    case kMsgLibraryQueriesAdded:
    case kMsgLocationDeviceAdded:
    case kMsgLocationDeviceRemoved:
        // The whole tree is rebuilt for a single addition or a removed device, so item pointers
        // from before are invalid afterwards, while keys can be looked up again.
        ResetModel();
        break;
    default:
        break;
    }
}
