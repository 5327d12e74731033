/*
 * Builds the library's side panel model over a real feature library, device manager and undo
 * manager, and checks its rows, renames and drag and drop. Rows are reached by key, query or
 * device and not by position, so the tests go through the same lookups as the panel. A drop first
 * asks which action fits the payload and the row, then passes the work to handlers that the test
 * sets. The catalogue and the identity store are process-wide pointers to fixture members, set in
 * SetUp and cleared in TearDown.
 */
#include "CModelLibraryPanels.h"

#include "CDeviceCatalog.h"
#include "CDeviceManager.h"
#include "CLocationServer.h"
#include "CFeatureLibrary.h"
#include "CFeatureWaypoint.h"
#include "CItemLibraryPanel.h"
#include "CLibraryDragData.h"
#include "CLocationDevice.h"
#include "CQueryContainer.h"
#include "CQuerySimple.h"
#include "CQuerySmart.h"
#include "CSourceListGadget.h"
#include "NPropertyStore.h"
#include "NUndoManager.h"
#include "QtConversions.h"
#include "QtTestApplication.h"

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace
{
// Hears the model's rename notices.
struct RenameSpy : NListener
{
    std::vector<NString> keys;
    void DoMessage(NBroadcastMsg message, void* param) override
    {
        // The parameter points to the key of the renamed row. It is copied here, since the pointer
        // need not hold after the broadcast.
        if (message == kMsgLibraryPanelRenamed)
            keys.push_back(*static_cast<const NString*>(param));
    }
};

class CModelLibraryPanelsTest : public ::testing::Test
{
protected:
    // The application comes first: the device manager makes its menu.
    CModelLibraryPanelsTest() : application(GetTestApplication()), catalog(NFile(), nullptr) {}

    void SetUp() override
    {
        GetTestApplication();
        DeviceCatalogEntry network;
        network.type = 7;
        network.deviceClass = kDeviceClassNetwork;
        network.description = "Network Feed";
        catalog.SetEntry(network);
        DeviceCatalogEntry disk;
        disk.type = 9;
        disk.deviceClass = kDeviceClassDisk;
        disk.description = "Card";
        catalog.SetEntry(disk);
        SetDeviceCatalog(&catalog);
        CLocationDevice::SetIdentityStore(&identities);

        ASSERT_EQ(library.Open(NFile(TW_FIXTURES "/Library/Plist/empty.plist")), kNoErr);
        waypoint = new CFeatureWaypoint();
        // The library is given plain new objects and the fixture never deletes them; its pointers
        // to the waypoint and the queries are for looking things up.
        library.AddFeatures({waypoint});
        folder = new CQueryContainer();
        folder->SetName("Trips");
        simple = new CQuerySimple();
        simple->SetName("Favourites");
        smart = new CQuerySmart();
        smart->SetName("Recent");
        library.AddQueries({folder, simple, smart});

        // Two devices whose ids differ only in the high word.
        for (int32_t type : {7, 9})
        {
            auto* device = new CLocationDevice(nullptr, NDictionary());
            device->SetIdentity(0x1234, type, 0);
            server.AddDevice(device); // the server owns it
            devices.push_back(device);
        }
        // Built last, when the queries and devices exist, and then filled by ResetModel(). The
        // undo manager is set before any test can rename.
        model = std::make_unique<CModelLibraryPanels>(&library, &manager);
        model->SetUndoManager(&undo);
        model->ResetModel();
    }

    void TearDown() override
    {
        // The model goes first, because its rows stand for devices and queries that are taken away
        // next. The two global pointers are cleared last, before the members they point to are
        // destroyed.
        model.reset();
        for (CLocationDevice* device : devices)
            server.RemoveDevice(device); // removed and deleted
        devices.clear();
        SetDeviceCatalog(nullptr);
        CLocationDevice::SetIdentityStore(nullptr);
    }

    // Follows the lookup without a null check, so the key must belong to a row that exists.
    QModelIndex IndexOf(const NString& key) const { return model->GetItemForKey(key)->index(); }

    // The token is left to the caller, so a test can make a payload that looks like one from
    // another process.
    std::unique_ptr<QMimeData> Payload(const char* type, const std::vector<CLibraryDragEntry>& entries,
                                       uint64_t token) const
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(type, CLibraryDragData::Encode(token, entries));
        return data;
    }

    // Members are built in this order and destroyed in reverse: the application before the manager
    // that needs it, and the server before the manager that takes its address.
    QApplication& application;
    CDeviceCatalog catalog;
    NPropertyStore identities;
    CFeatureLibrary library;
    CLocationServer server{nullptr, false};
    CDeviceManager manager{&server};
    NUndoManager undo;
    std::vector<CLocationDevice*> devices;
    CFeatureWaypoint* waypoint = nullptr;
    CQueryContainer* folder = nullptr;
    CQuerySimple* simple = nullptr;
    CQuerySmart* smart = nullptr;
    std::unique_ptr<CModelLibraryPanels> model;
};

TEST_F(CModelLibraryPanelsTest, FixedRowsDevicesAndQueries)
{
    struct Row
    {
        const char* key;
        int flags;
    };
    // The numbers are Qt::ItemFlags: 32 is enabled, 1 selectable, 2 editable, 4 draggable, 8 takes
    // drops. Group headings are 32, so they cannot be selected; the pages below them are 32 + 1 =
    // 33.
    const Row rows[] = {{"library.content", 32},  {"content.locations", 33}, {"content.search", 33},
                        {"content.navigate", 33}, {"content.maps", 33},      {"library.store", 32},
                        {"store.home", 33},       {"library.devices", 32},   {"library.queries", 32}};
    for (const Row& row : rows)
    {
        CItemLibraryPanel* item = model->GetItemForKey(row.key);
        ASSERT_NE(item, nullptr) << row.key;
        EXPECT_EQ(int(item->flags()), row.flags) << row.key;
        EXPECT_EQ(item->index().data(kCItemKeyRole).toString(), QString(row.key));
    }
    // The four keys that start with "library." are the top level; the other fixed rows are
    // children.
    EXPECT_EQ(model->rowCount(), 4);
    // The store group holds its home page alone: no entry without a panel.
    CItemLibraryPanel* storeGroup = model->GetItemForKey("library.store");
    ASSERT_EQ(storeGroup->rowCount(), 1);
    EXPECT_EQ(storeGroup->child(0)->data(kCItemKeyRole).toString(), QString("store.home"));
    EXPECT_EQ(model->GetItemForKey("store.purchases"), nullptr);

    // Distinct 16-digit keys; the network device is neither editable nor
    // ejectable.
    NString networkKey = CModelLibraryPanels::GetDeviceKey(devices[0]);
    NString diskKey = CModelLibraryPanels::GetDeviceKey(devices[1]);
    EXPECT_NE(networkKey, diskKey);
    // Seven characters of prefix and 16 digits, enough for the full 64-bit id. The two ids differ
    // in the high word alone, so a key cut to 32 bits would be the same for both devices.
    EXPECT_EQ(networkKey.GetSize(), NIndex(7 + 16));
    CItemLibraryPanel* network = model->GetItemForDevice(devices[0]);
    CItemLibraryPanel* disk = model->GetItemForDevice(devices[1]);
    ASSERT_NE(network, nullptr);
    ASSERT_NE(disk, nullptr);
    // The disk has 33 + 2 = 35, the extra 2 being editable. The gadget is the eject control, so
    // the network device has none.
    EXPECT_EQ(int(network->flags()), 33);
    EXPECT_EQ(int(disk->flags()), 35);
    EXPECT_EQ(CSourceListGadget::GetGadget(network->index()), nullptr);
    EXPECT_NE(CSourceListGadget::GetGadget(disk->index()), nullptr);

    // A simple query is 32 + 8 + 4 + 2 + 1 = 47. A smart one lacks the 8 for drops and comes to
    // 39.
    EXPECT_EQ(int(model->GetItemForQuery(simple)->flags()), 47);
    EXPECT_EQ(int(model->GetItemForQuery(smart)->flags()), 39);
    EXPECT_EQ(model->GetItemForQuery(simple)->index().data().toString(), "Favourites");
    // The folder is counted apart: it is a query container, but the query count holds just the
    // simple and the smart one.
    EXPECT_EQ(model->GetFolderCount(), 1);
    EXPECT_EQ(model->GetQueryCount(), 2);
}

TEST_F(CModelLibraryPanelsTest, RenameQueryAndUndoBroadcastBothTimes)
{
    RenameSpy spy;
    model->AddListener(&spy);
    QModelIndex index = model->GetItemForQuery(simple)->index();
    model->setData(index, QStringLiteral("Best"), Qt::EditRole);
    EXPECT_EQ(simple->GetName(), NString("Best"));
    ASSERT_TRUE(undo.CanUndo());
    undo.Undo();
    EXPECT_EQ(simple->GetName(), NString("Favourites"));
    EXPECT_EQ(model->GetItemForQuery(simple)->index().data().toString(), "Favourites");
    NString key = CModelLibraryPanels::GetQueryKey(simple);
    // One notice for the rename and one for the undo. Both carry the same key although the name
    // differed between them, so a key does not change with the name.
    EXPECT_EQ(spy.keys, (std::vector<NString>{key, key}));

    // Devices are renamed through the same setData call, and the spy hears that too.
    model->setData(model->GetItemForDevice(devices[1])->index(), QStringLiteral("Garmin"), Qt::EditRole);
    EXPECT_EQ(devices[1]->GetDeviceName(), NString("Garmin"));
    EXPECT_EQ(spy.keys.size(), 3u);
}

TEST_F(CModelLibraryPanelsTest, DropRulesByRowAndToken)
{
    uint64_t own = CLibraryDragData::GetToken();
    auto queries = Payload(kLibraryQueriesMimeType, {{simple->GetId(), kLibraryClassSimple}}, own);
    auto features = Payload(kLibraryFeaturesMimeType, {{waypoint->GetId(), kLibraryClassWaypoint}}, own);
    // Adding 1 or flipping the lowest bit always gives a token other than our own, whatever its
    // value.
    auto foreignQueries = Payload(kLibraryQueriesMimeType, {{simple->GetId(), kLibraryClassSimple}}, own + 1);
    auto foreignFeatures =
        Payload(kLibraryFeaturesMimeType, {{waypoint->GetId(), kLibraryClassWaypoint}}, own ^ 1);
    QMimeData files;
    // Nothing needs to exist at this path: the import goes to the handler set below, which just
    // notes the URLs.
    files.setUrls({QUrl::fromLocalFile("/tmp/walk.gpx")});

    QModelIndex onFolder = IndexOf(CModelLibraryPanels::GetQueryKey(folder));
    QModelIndex onSimple = IndexOf(CModelLibraryPanels::GetQueryKey(simple));
    QModelIndex onSmart = IndexOf(CModelLibraryPanels::GetQueryKey(smart));
    struct Case
    {
        const QMimeData* data;
        QModelIndex where;
        Qt::DropAction action;
    };
    // Simple queries take features but not queries, folders take queries but not features, and
    // smart queries refuse features. An invalid index is the empty space below the rows, where own
    // queries and files are welcome. With a foreign token the same rows refuse what they took
    // before.
    const Case cases[] = {{queries.get(), onSimple, Qt::IgnoreAction},
                          {queries.get(), onFolder, Qt::MoveAction},
                          {queries.get(), QModelIndex(), Qt::MoveAction},
                          {features.get(), onSmart, Qt::IgnoreAction},
                          {features.get(), onSimple, Qt::CopyAction},
                          {features.get(), onFolder, Qt::IgnoreAction},
                          {&files, onSimple, Qt::CopyAction},
                          {&files, QModelIndex(), Qt::CopyAction},
                          {foreignQueries.get(), onFolder, Qt::IgnoreAction},
                          {foreignQueries.get(), QModelIndex(), Qt::IgnoreAction},
                          {foreignFeatures.get(), onSimple, Qt::IgnoreAction}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(model->GetDropAction(c.data, c.where), c.action)
            << c.data->formats().join(',').toStdString() << " at " << c.where.data().toString().toStdString();
        EXPECT_EQ(model->CanDropMimeData(c.data, c.where), c.action != Qt::IgnoreAction);
    }
    // The drop checks the token itself and does not rely on an earlier question about the action.
    // Row and column -1 mean a drop on the item itself and not between its children.
    EXPECT_FALSE(model->dropMimeData(foreignFeatures.get(), Qt::CopyAction, -1, -1, onSimple));

    std::vector<CFeature*> added;
    CQuery* addTarget = nullptr;
    model->SetAddFeaturesHandler(
        [&](const std::vector<CFeature*>& list, CQuery* target, bool)
        {
            added = list;
            addTarget = target;
        });
    QList<QUrl> imported;
    model->SetImportHandler([&](const QList<QUrl>& urls, CQuery*) { imported = urls; });
    EXPECT_TRUE(model->dropMimeData(features.get(), Qt::CopyAction, -1, -1, onSimple));
    // The payload carries ids alone; the handler receives the library's own feature object, looked
    // up again from its id.
    EXPECT_EQ(added, std::vector<CFeature*>{waypoint});
    EXPECT_EQ(addTarget, simple);
    EXPECT_TRUE(model->dropMimeData(&files, Qt::CopyAction, -1, -1, QModelIndex()));
    EXPECT_EQ(imported, files.urls());

    NString selected;
    model->SetSelectPanelHandler([&](const NString& key) { selected = key; });
    EXPECT_TRUE(model->dropMimeData(queries.get(), Qt::MoveAction, -1, -1, onFolder));
    EXPECT_EQ(selected, CModelLibraryPanels::GetQueryKey(folder));
    // Looked up anew after the move instead of reusing onSimple, which was taken when the row
    // still had its old parent.
    CItemLibraryPanel* moved = model->GetItemForQuery(simple);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->parent(), model->GetItemForQuery(folder));

    // The drag out carries the query under this process's token.
    std::unique_ptr<QMimeData> out(model->mimeData({moved->index()}));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(CLibraryDragData::Read(out.get(), kLibraryQueriesMimeType),
              (std::vector<CLibraryDragEntry>{{simple->GetId(), kLibraryClassSimple}}));
    // A fixed row stands for no query, so there is nothing to drag and the answer is null.
    EXPECT_EQ(model->mimeData({IndexOf("store.home")}), nullptr);
}
} // namespace
