/*
 * Runs the library window over an in-memory library, a private device server and panels made by
 * the tests, and checks selection, filtering, saved state, commands, import, export, menus and
 * undo. The window gets its surroundings through static setters on CWindowLibrary, so SetUp has to
 * install them before Open makes the window, and TearDown deletes the window before it takes them
 * away. Selecting a source list key calls the panel factory, which records each MapPanel in made
 * under that key; the tests then act on the panel's own view and group. Time, keyboard modifiers,
 * map installation and the file chooser are replaced as well, so no test depends on the user or
 * waits for a real clock to pass several seconds.
 */
#include "CWindowLibrary.h"

#include "AppTestSupport.h"
#include "CCommandAction.h"
#include "CCommandCentre.h"
#include "CDeviceCatalog.h"
#include "CDeviceManager.h"
#include "CFeatureGroup.h"
#include "CFeatureLibrary.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CItemLibraryPanel.h"
#include "CLocationDevice.h"
#include "CLocationServer.h"
#include "CMapView.h"
#include "CModelLibraryPanels.h"
#include "CPanelQuery.h"
#include "CQueryContainer.h"
#include "CQuerySimple.h"
#include "CSearchField.h"
#include "CSheetFile.h"
#include "CSourceList.h"
#include "CSplitter.h"
#include "CToolBarLibrary.h"
#include "NPreferences.h"
#include "NPropertyStore.h"
#include "QtConversions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
// These numbers end up in the device keys: a disk with type 9 and low number 0x42 has the key
// device.0000000900000042, eight hexadecimal digits for each part.
constexpr int32_t kTypeNetwork = 7;
constexpr int32_t kTypeDisk = 9;
constexpr int32_t kTypeUSB = 10;
constexpr int32_t kTypeSerial = 11;
constexpr int32_t kTypeSystem = 1;

NString N(const char* text) { return NString(text, -1, kNStringEncodingUTF8); }
std::string S(const NString& text) { return text.GetUTF8(); }

// A panel with a map view of its own, counting its activations.
class MapPanel : public CLibraryPanel
{
public:
    // The view and the group are members of the panel, so a test can set them up and inspect them
    // directly while the window reaches them through these two getters.
    CMapView* GetMapView() override { return &view; }
    CFeatureGroup* GetMapContent() override { return &group; }
    void PanelActivated(LibraryPanelActivation* activation) override
    {
        // Counted before the base class does its work, so a test can tell a fresh activation from
        // a selection that changed nothing.
        ++activations;
        CLibraryPanel::PanelActivated(activation);
    }
    // One text under "Marker" is the whole state. It is enough to show that a panel's state
    // reaches the preferences and comes back to the panel with the same key.
    NDictionary GetState() override
    {
        NDictionary state;
        state.SetValue(N("Marker"), marker);
        return state;
    }
    NStatus SetState(const NDictionary& state) override
    {
        marker = state.GetString(N("Marker"));
        return kNoErr;
    }
    CMapView view;
    CFeatureGroup group;
    int activations = 0;
    NString marker;
};

// A file that can't be opened gives an empty string and no error. A check that some text is absent
// would pass on it, so pair such a check with one for text that must be there.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An existing file is replaced. The stream closes when the function returns, so the content can be
// read straight afterwards.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A window over a library in memory with two places, a folder and a
// device server of the test's own; every entry gets a MapPanel.
class CWindowLibraryTest : public ::testing::Test
{
protected:
    // If the assertion on the library fails, the test body is skipped but TearDown still runs; it
    // copes with a null window and an empty device list.
    void SetUp() override
    {
        // The window restores itself from this preference when it is made, so the state left by an
        // earlier test has to go first.
        NPreferences::Get()->SetValue(N(kLibraryWindowPreference), NVariant());
        for (auto [type, deviceClass] : {std::pair{kTypeNetwork, kDeviceClassNetwork},
                                         {kTypeDisk, kDeviceClassDisk},
                                         {kTypeUSB, kDeviceClassUSB},
                                         {kTypeSerial, kDeviceClassSerial},
                                         {kTypeSystem, kDeviceClassSystem}})
        {
            DeviceCatalogEntry entry;
            entry.type = type;
            entry.deviceClass = deviceClass;
            entry.description = N("Device");
            catalog.SetEntry(entry);
        }
        // This and the identity store below are pointers to members of the fixture held outside
        // it; TearDown sets both back to null before the members are destroyed.
        SetDeviceCatalog(&catalog);
        CLocationDevice::SetIdentityStore(&identities);

        ASSERT_EQ(library.Open(NFile(TW_FIXTURES "/Library/Plist/empty.plist")), kNoErr);
        place = new CQuerySimple();
        place->SetName(N("Favourites"));
        folder = new CQueryContainer();
        folder->SetName(N("Trips"));
        library.AddQueries({place, folder});

        CWindowLibrary::SetLibrary(&library);
        CWindowLibrary::SetDeviceServices(&manager, &server);
        // The window reads the time from now, so a test moves the clock on by assigning a number.
        CWindowLibrary::SetClock([this]() { return now; });
        // Three results are covered: no panel for the group rows, whose keys start with
        // "library.", a plain panel without a MapPanel's content for the store, and a recorded
        // MapPanel for the rest. The key of a place or device doesn't start with "library.", so
        // those get a MapPanel too.
        CWindowLibrary::SetPanelFactory(
            [this](CWindowLibrary*, CItemLibraryPanel* item) -> CLibraryPanel*
            {
                const NString& key = item->GetKey();
                if (key.StartsWith(N("library.")))
                    return nullptr;
                if (key == N("store.home"))
                    return new CLibraryPanel();
                auto* panel = new MapPanel();
                // A later window's panel replaces an earlier one under the same key, so the map
                // holds the most recent panel. The fixture itself deletes none of them.
                made[S(key)] = panel;
                return panel;
            });
        // Only notes the files, so a test can pass any file off as a map image.
        CWindowLibrary::SetMapInstaller([this](const std::vector<NFile>& files)
                                        { installed.insert(installed.end(), files.begin(), files.end()); });
        // Keys held down on the real keyboard during a run must not change what a selection does.
        CWindowLibrary::SetModifiersFunction([]() { return Qt::KeyboardModifiers(); });
        // Without a delay the filter works at once, and the label can be checked on the line after
        // the text is set.
        CWindowLibrary::SetFilterDelay(0.0);
    }

    // The window goes first because it still uses the library, the device services and the
    // functions that are taken away below. The functions capture this fixture, so none may stay
    // installed.
    void TearDown() override
    {
        // A test that closed or deleted its window must have set the pointer to null; deleting
        // null does nothing.
        delete window;
        window = nullptr;
        for (CLocationDevice* device : devices)
            server.RemoveDevice(device);
        CWindowLibrary::SetLibrary(nullptr);
        CWindowLibrary::SetDeviceServices(nullptr, nullptr);
        CWindowLibrary::SetClock({});
        CWindowLibrary::SetPanelFactory({});
        CWindowLibrary::SetMapInstaller({});
        CWindowLibrary::SetModifiersFunction({});
        CWindowLibrary::SetFilterDelay(kLibraryFilterDelay);
        // Only the export test installs a chooser, and that one refers to a local variable of the
        // test, so it is removed here even if the test ended early.
        CSheetFile::SetFileChooser({});
        SetDeviceCatalog(nullptr);
        CLocationDevice::SetIdentityStore(nullptr);
    }

    // The fixed size keeps layout results the same from run to run. SetUp must have finished, and
    // a test that opens a second window has to get rid of the first.
    CWindowLibrary* Open()
    {
        window = CWindowLibrary::Instance(true, true);
        window->resize(800, 600);
        return window;
    }

    CLocationDevice* Plug(int32_t type, uint32_t low)
    {
        auto* device = new CLocationDevice(nullptr, NDictionary());
        // The identity comes before AddDevice because the window makes the entry's key from it and
        // judges the type as soon as the device arrives.
        device->SetIdentity(low, type, 0);
        devices.push_back(device);
        server.AddDevice(device);
        return device;
    }

    // The device must still be in the list, as erasing the end position is undefined. Taking it
    // out of the list keeps TearDown from removing it from the server a second time.
    void Unplug(CLocationDevice* device)
    {
        devices.erase(std::find(devices.begin(), devices.end(), device));
        server.RemoveDevice(device);
    }

    // The current panel's group filled with named waypoints.
    std::vector<CFeature*> Fill(MapPanel* panel, std::initializer_list<const char*> names)
    {
        // The features go into the library and then into the panel's group; the group is what the
        // window sees as the content of the panel.
        std::vector<CFeature*> features;
        for (const char* name : names)
        {
            auto* waypoint = new CFeatureWaypoint();
            waypoint->SetName(N(name));
            features.push_back(waypoint);
        }
        library.AddFeatures(features);
        panel->group.SetFeatures(features);
        return features;
    }

    // Asks the window about a bare action with this number. A function in return means the command
    // is available; it is not run here. The window also sets the check mark and the title on the
    // action, and both are handed out on request, even for a disabled command.
    bool Enabled(int32_t id, bool* checked = nullptr, NString* title = nullptr)
    {
        CCommandAction action(id, nullptr);
        const bool enabled = bool(window->GetCommandAction(&action));
        if (checked != nullptr)
            *checked = action.IsChecked();
        if (title != nullptr)
            *title = action.GetTitle();
        return enabled;
    }

    // Members are destroyed from the last to the first, so the manager goes before the server it
    // points to, and the library before the catalogue.
    AppTestFolder test;
    CDeviceCatalog catalog{NFile(), nullptr};
    NPropertyStore identities;
    CFeatureLibrary library;
    CLocationServer server{nullptr, false};
    CDeviceManager manager{&server};
    std::vector<CLocationDevice*> devices;
    CQuerySimple* place = nullptr;
    CQueryContainer* folder = nullptr;
    CWindowLibrary* window = nullptr;
    std::map<std::string, MapPanel*> made;
    std::vector<NFile> installed;
    // An arbitrary start in seconds; the device tests add the time since opening to it.
    double now = 100.0;
};
} // namespace

TEST_F(CWindowLibraryTest, SourceListEntriesMakeTheirPanelsOnceAndHandTheMapOver)
{
    Open();
    CModelLibraryPanels* model = window->GetPanelsModel();
    for (const char* key : {"library.content", "content.locations", "content.search", "content.navigate",
                            "content.maps", "store.home", "library.devices", "library.queries"})
        EXPECT_NE(model->GetItemForKey(N(key)), nullptr) << key;
    // The key of a place depends on the place itself, so it is asked for and not written out like
    // the fixed keys above.
    const NString placeKey = CModelLibraryPanels::GetQueryKey(place);
    EXPECT_NE(model->GetItemForKey(placeKey), nullptr);

    // A group row makes no panel and leaves no current panel.
    window->SelectPanel(N("library.content"));
    EXPECT_EQ(window->GetCurrentPanel(), nullptr);

    window->SelectPanel(N("content.locations"));
    // Looking up a key that was never made would insert a null pointer, hence the assertion that
    // follows.
    MapPanel* locations = made["content.locations"];
    ASSERT_NE(locations, nullptr);
    EXPECT_EQ(window->GetCurrentPanel(), locations);
    EXPECT_EQ(S(window->GetCurrentKind()), "content.locations");
    // Zoom 9 and this centre are set on the first panel's view only. The next panel has a view of
    // its own, so finding the same values there shows that the window carried them over.
    locations->view.SetZoom(9);
    locations->view.SetCentre(CCoordinate(51.5, -1.0));

    window->SelectPanel(placeKey);
    MapPanel* favourites = made[S(placeKey)];
    ASSERT_NE(favourites, nullptr);
    EXPECT_EQ(S(window->GetCurrentKind()), "library.queries");
    EXPECT_EQ(favourites->view.GetZoom(), 9);
    EXPECT_NEAR(favourites->view.GetCentre().GetLatitude(), 51.5, 1e-9);
    EXPECT_TRUE(favourites->isVisibleTo(window));
    EXPECT_FALSE(locations->isVisibleTo(window));

    // Back again: the kept panel, activated once more; the same entry
    // again activates nothing.
    window->SelectPanel(N("content.locations"));
    EXPECT_EQ(made["content.locations"], locations);
    // One activation for the first selection and one for the return; the repeated selection below
    // leaves the count at 2.
    EXPECT_EQ(locations->activations, 2);
    window->SelectPanel(N("content.locations"));
    EXPECT_EQ(locations->activations, 2);
    // The two are locations and the place. The group row selected first has added none.
    EXPECT_EQ(window->GetPanels().size(), 2u);

    // A place removed from the library takes its panel with it.
    library.RemoveQueries({place});
    // The current panel belongs to another entry, so it must survive the rebuild that drops the
    // panel of the removed place.
    window->RebuildSourceList();
    EXPECT_EQ(window->GetPanels().count(placeKey), 0u);
    EXPECT_EQ(window->GetCurrentPanel(), locations);
}

TEST_F(CWindowLibraryTest, FilterLabelCountsOnlyWhenTheFilterHidesSomething)
{
    Open();
    window->SelectPanel(N("content.locations"));
    MapPanel* panel = made["content.locations"];
    CSearchField* field = window->GetToolBar()->GetSearchField();

    struct Case
    {
        std::vector<const char*> names;
        const char* text;
        const char* label;
    };
    // The letter "a" occurs in all three names, so nothing is hidden and the label stays plain.
    // "al" leaves Alpha alone, which gives 1 of 3. An empty panel hides nothing, whatever the text
    // is.
    const Case cases[] = {
        {{}, "", "Filter"},
        {{}, "zz", "Filter"},
        {{"Alpha", "Beta", "Gamma"}, "", "Filter"},
        {{"Alpha", "Beta", "Gamma"}, "a", "Filter"},
        {{"Alpha", "Beta", "Gamma"}, "al", "Filter (1 of 3)"},
        {{"Alpha", "Beta", "Gamma"}, "zz", "Filter (0 of 3)"},
    };
    for (const Case& c : cases)
    {
        // Each case starts unfiltered, so its new features aren't judged by the text of the case
        // before.
        field->SetSearchText(NString());
        std::vector<CFeature*> features;
        for (const char* name : c.names)
        {
            auto* waypoint = new CFeatureWaypoint();
            waypoint->SetName(N(name));
            features.push_back(waypoint);
        }
        library.AddFeatures(features);
        panel->group.SetFeatures(features);
        field->SetSearchText(N(c.text));
        EXPECT_EQ(S(window->GetFilterLabel()), c.label) << c.text << " over " << c.names.size();
    }

    // Typing filters once the field is still.
    field->SetSearchText(NString());
    // Now 0.05 seconds. The three features of the last case are still in the group.
    CWindowLibrary::SetFilterDelay(0.05);
    field->SetSearchText(N("a"));
    field->SetSearchText(N("al"));
    // Read at once, the label shows that "al" has not been applied yet. The wait below allows up
    // to five seconds, so a slow machine doesn't fail the test.
    EXPECT_EQ(S(window->GetFilterLabel()), "Filter");
    EXPECT_TRUE(QTest::qWaitFor([this]() { return S(window->GetFilterLabel()) == "Filter (1 of 3)"; }, 5000));
    CWindowLibrary::SetFilterDelay(0.0);

    // Another panel clears the field; the store has its own label.
    window->SelectPanel(N("store.home"));
    // The text "al" belonged to the locations panel and must not go on filtering in the next one.
    EXPECT_TRUE(field->GetText().IsEmpty());
    EXPECT_EQ(S(window->GetFilterLabel()), "Search the Store");
}

TEST_F(CWindowLibraryTest, StateRoundTripsThroughThePreferences)
{
    const NString placeKey = CModelLibraryPanels::GetQueryKey(place);
    {
        Open();
        window->SelectPanel(placeKey);
        made[S(placeKey)]->marker = N("kept");
        CLocationDevice* device = Plug(kTypeDisk, 0x42);
        // Selecting the device makes its panel, so that the saved state gets an entry for it too.
        window->SelectPanel(CModelLibraryPanels::GetDeviceKey(device));
        window->GetSplitter()->setSizes({220, 580});
        window->close(); // saves and deletes later
        // The closed window deletes itself, so TearDown must not delete it again.
        window = nullptr;
        // With false nothing is created, and the closed window must no longer be handed out, even
        // if its deletion is still to come.
        EXPECT_EQ(CWindowLibrary::Instance(false, false), nullptr);
    }
    NDictionary stored;
    ASSERT_TRUE(NPreferences::Get()->GetValue(N(kLibraryWindowPreference)).GetValue(stored));
    for (const char* key : {"WindowState", "SplitterState", "SourceListState", "PanelState"})
        EXPECT_TRUE(stored.HasKey(N(key))) << key;
    NDictionary panels = stored.GetDictionary(N("PanelState"));
    EXPECT_EQ(S(panels.GetDictionary(placeKey).GetString(N("Marker"))), "kept");
    // Disk type 9 fills the upper eight hexadecimal digits and 0x42 the lower eight.
    EXPECT_TRUE(panels.HasKey(N("device.0000000900000042")));

    // A place deleted while the program was not running, and a device
    // whose panel is not open at closing time.
    panels.SetValue(N("query.987654"), NDictionary());
    // The first key has the form of a place key, but no such place exists, so its state is dropped
    // at the next opening. "x12" is no number, so the entry isn't taken for a place and stays.
    panels.SetValue(N("query.x12"), NDictionary());
    stored.SetValue(N("PanelState"), panels);
    NPreferences::Get()->SetValue(N(kLibraryWindowPreference), stored);

    // These pointers belong to the panels of the closed window and must not be used again.
    made.clear();
    // Loops over a copy because Unplug erases from devices.
    for (CLocationDevice* device : std::vector<CLocationDevice*>(devices))
        Unplug(device);
    Open();
    EXPECT_FALSE(window->GetPanelStates().HasKey(N("query.987654")));
    EXPECT_TRUE(window->GetPanelStates().HasKey(N("query.x12"))); // not a place key
    window->SelectPanel(placeKey);
    // The new panel starts with an empty marker, so this text can only have come from the stored
    // state.
    EXPECT_EQ(S(made[S(placeKey)]->marker), "kept");
    window->SaveState();
    ASSERT_TRUE(NPreferences::Get()->GetValue(N(kLibraryWindowPreference)).GetValue(stored));
    // With the device gone its panel was not made again, and saving leaves its old entry out.
    EXPECT_FALSE(stored.GetDictionary(N("PanelState")).HasKey(N("device.0000000900000042")));
}

TEST_F(CWindowLibraryTest, CollapsedSourceListComesBackAt150Pixels)
{
    {
        // A separate splitter with the same two parts produces a genuine saved state in which the
        // first part has no width.
        CSplitter splitter(Qt::Horizontal);
        splitter.addWidget(new QWidget());
        splitter.addWidget(new QWidget());
        splitter.resize(800, 500);
        splitter.setSizes({0, 800});
        NDictionary state;
        state.SetValue(N("SplitterState"), splitter.SaveState());
        NPreferences::Get()->SetValue(N(kLibraryWindowPreference), state);
    }
    Open();
    window->show();
    // Read after show(), when the splitter has been laid out. The stored width of 0 is not
    // restored; the list gets 150 pixels so that it can be seen.
    EXPECT_EQ(window->GetSplitter()->sizes().value(0), 150);
    window->hide();
}

TEST_F(CWindowLibraryTest, ArrivingDevicesAreSelectedOnlyLateAndOnlyDisksAndUSB)
{
    struct Case
    {
        double after;
        int32_t type;
        bool selected;
    };
    // The time runs from the opening at 100. A disk at 106.9 is left alone and one at 107.0 is
    // selected, so the limit of 7 seconds is included. Serial, network and system devices stay
    // unselected even after 30 seconds.
    const Case cases[] = {
        {6.9, kTypeDisk, false},    {7.0, kTypeDisk, true},     {30.0, kTypeUSB, true},
        {6.0, kTypeUSB, false},     {30.0, kTypeSerial, false}, {30.0, kTypeNetwork, false},
        {30.0, kTypeSystem, false},
    };
    uint32_t low = 1;
    for (const Case& c : cases)
    {
        // Set back before Open, so each case measures from the same start.
        now = 100.0;
        Open();
        window->SelectPanel(N("content.locations"));
        now = 100.0 + c.after;
        // A new low number for each case gives each device a different key.
        CLocationDevice* device = Plug(c.type, low++);
        const NString key = CModelLibraryPanels::GetDeviceKey(device);
        // The entry appears in the list in each case; only the selection depends on time and type.
        EXPECT_NE(window->GetPanelsModel()->GetItemForKey(key), nullptr);
        EXPECT_EQ(window->GetCurrentKey() == key, c.selected) << c.after << " type " << c.type;
        // The window goes before the device, so the removal doesn't change its selection, and the
        // next case opens a new window with its own start time.
        delete window;
        window = nullptr;
        Unplug(device);
    }
}

TEST_F(CWindowLibraryTest, RemovedCurrentDeviceFallsBackToLocations)
{
    Open();
    CLocationDevice* other = Plug(kTypeDisk, 1);
    CLocationDevice* current = Plug(kTypeDisk, 2);
    const NString key = CModelLibraryPanels::GetDeviceKey(current);
    window->SelectPanel(key);
    // Removing a device that isn't current must leave the selection where it is.
    Unplug(other);
    EXPECT_EQ(window->GetCurrentKey(), key);
    Unplug(current);
    EXPECT_EQ(S(window->GetCurrentKey()), "content.locations");
    // The panel of the removed device goes too, not just its row.
    EXPECT_EQ(window->GetPanels().count(key), 0u);
}

TEST_F(CWindowLibraryTest, CommandTableFollowsPanelSheetsAndUndo)
{
    Open();
    struct Row
    {
        const char* key; // the current entry
        bool sheet;      // a sheet over the panel
        int32_t id;
        bool enabled;
        int checked; // -1: not checked-state command
    };
    // A sheet blocks commands that act on the panel or leave it. 1200 to 1203 are checked on the
    // entry they belong to; under a sheet the current one, 1200, stays enabled while the other
    // three are disabled. 1004 to 1006 stay enabled even with a sheet open, and 1002 and 1003 also
    // need a panel with suitable content.
    const Row rows[] = {
        {"content.locations", false, 1000, true, -1},  {"content.locations", true, 1000, false, -1},
        {"content.locations", false, 1001, true, -1},  {"content.locations", false, 1002, true, -1},
        {"content.locations", true, 1002, false, -1},  {"store.home", false, 1002, false, -1},
        {"content.locations", false, 1003, true, -1},  {"content.maps", false, 1003, false, -1},
        {"content.locations", true, 1003, false, -1},  {"store.home", true, 1004, true, -1},
        {"store.home", true, 1005, true, -1},          {"store.home", true, 1006, true, -1},
        {"content.locations", false, 1200, true, 1},   {"content.locations", true, 1200, true, 1},
        {"content.locations", true, 1201, false, 0},   {"content.search", false, 1201, true, 1},
        {"content.locations", true, 1202, false, 0},   {"content.navigate", false, 1202, true, 1},
        {"content.locations", true, 1203, false, 0},   {"store.home", false, 1203, true, 1},
        {"content.locations", false, 1419, false, -1}, {"store.home", false, 1207, false, -1},
        {"content.locations", false, 1207, true, -1},
    };
    for (const Row& row : rows)
    {
        window->SelectPanel(N(row.key));
        CLibraryPanel* panel = window->GetCurrentPanel();
        ASSERT_NE(panel, nullptr) << row.key;
        // This message tells the window that a sheet has opened over the panel, without a real
        // sheet.
        if (row.sheet)
            panel->BroadcastMessage('psop', nullptr);
        bool checked = false;
        EXPECT_EQ(Enabled(row.id, &checked), row.enabled)
            << row.key << " " << row.id << " sheet " << row.sheet;
        if (row.checked >= 0)
        {
            EXPECT_EQ(checked, row.checked == 1) << row.key << " " << row.id;
        }
        // Panels are kept and used again by later rows, so a sheet announced as open has to be
        // announced as closed before the next row.
        if (row.sheet)
            panel->BroadcastMessage('pscl', nullptr);
    }

    // Undo and redo follow the window's undo manager, with their titles.
    window->SelectPanel(N("content.locations"));
    NString title;
    // With nothing recorded the title is the plain one, kept for the comparison below.
    EXPECT_FALSE(Enabled(1100, nullptr, &title));
    const NString plainUndo = title;
    // The action does nothing when undone; only its presence and its name matter for the two
    // commands. The name set inside the group becomes part of the title.
    window->NUndoManager::BeginGroup();
    window->NUndoManager::RecordUndo([]() {});
    window->NUndoManager::SetActionName(N("Rename"));
    window->NUndoManager::EndGroup();
    EXPECT_TRUE(Enabled(1100, nullptr, &title));
    EXPECT_EQ(S(title), "Undo Rename");
    EXPECT_NE(title, plainUndo);
    // Nothing has been undone yet, so there is nothing to redo.
    EXPECT_FALSE(Enabled(1101));

    // Paste needs something readable on the clipboard.
    QGuiApplication::clipboard()->setText(QString());
    // Tells the window about the change directly, so the test doesn't rely on a notification
    // arriving in time.
    window->PasteboardUpdated();
    EXPECT_FALSE(Enabled(102));
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8(ReadFile(TW_FIXTURES "/Encoders/GPX/round-trip.gpx").c_str()));
    window->PasteboardUpdated();
    EXPECT_TRUE(window->IsClipboardReadable());
    EXPECT_TRUE(Enabled(102));
    // The clipboard is shared by the whole application; it is left empty for the tests that
    // follow.
    QGuiApplication::clipboard()->clear();
}

TEST_F(CWindowLibraryTest, ImportInstallsMapImagesAndImportsTheRest)
{
    Open();
    window->SelectPanel(N("content.locations"));
    const std::string gpx = TW_FIXTURES "/Encoders/GPX/round-trip.gpx";
    const NFile image(test.Folder().File("Maps.ISO"));
    // The content is plain text and the extension is in capitals, so the file must be taken for a
    // map image by its name, whatever the case.
    WriteFile(test.Folder() / "Maps.ISO", "not really an image");
    const size_t placesBefore = library.GetQueries(nullptr).size();

    // Only map images: installed, nothing imported, no message.
    EXPECT_EQ(window->ImportFiles({image}, nullptr), kNoErr);
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_EQ(library.GetQueries(nullptr).size(), placesBefore);
    EXPECT_TRUE(test.messages.empty());

    // A mix: the image installed, the GPX file a new place, selected.
    installed.clear();
    // The GPX file comes first and the image second, so the files really have to be sorted out.
    EXPECT_EQ(window->ImportFiles({NFile(gpx.c_str()), image}, nullptr), kNoErr);
    EXPECT_EQ(installed.size(), 1u);
    const std::vector<CQuery*> places = library.GetQueries(nullptr);
    ASSERT_EQ(places.size(), placesBefore + 1);
    // The new place is found by elimination: it is the one that is neither of the two made in
    // SetUp.
    CQuery* imported = nullptr;
    for (CQuery* query : places)
        if (query != place && query != folder)
            imported = query;
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(S(imported->GetName()), "Imported Places");
    EXPECT_EQ(library.GetQueryObjectIds(imported).size(), 5u); // 3 waypoints, a route, a track
    EXPECT_EQ(window->GetCurrentKey(), CModelLibraryPanels::GetQueryKey(imported));
    EXPECT_TRUE(test.messages.empty());

    // A file no encoder reads: one message.
    WriteFile(test.Folder() / "notes.gpx", "nothing to read");
    // The name promises GPX but the content is not, so the file is tried as an import and fails
    // with an error as well as the message.
    EXPECT_NE(window->ImportFiles({test.Folder().File("notes.gpx")}, nullptr), kNoErr);
    EXPECT_EQ(test.messages.size(), 1u);
}

TEST_F(CWindowLibraryTest, FailedExportLeavesTheOldFileAsItWas)
{
    Open();
    window->SelectPanel(N("content.locations"));
    Fill(made["content.locations"], {"Mill", "Bridge"});
    const std::string path = test.Folder() / "Places.txt";
    // The export to this path is expected to fail, and the existing notes must come through
    // without being cut off or emptied.
    WriteFile(path, "the user's own notes");
    EXPECT_NE(window->ExportFeatures(NFile(path.c_str())), kNoErr);
    EXPECT_EQ(ReadFile(path), "the user's own notes");

    // The export command through the file sheet: the selection only.
    CFeatureGroup& group = made["content.locations"]->group;
    // Only the first feature, Mill, is selected; Bridge stays in the group and must not be
    // written.
    group.SetSelection({group.GetFeatures(false).front()});
    const std::string out = test.Folder() / "Out.gpx";
    // Stands in for the file dialog. It holds a reference to out, so it is valid only while this
    // test runs.
    CSheetFile::SetFileChooser([&](const CSheetFileRequest&)
                               { return QStringList{QString::fromStdString(out)}; });
    CCommandAction action(1003, nullptr);
    // The returned function is the command itself and is run by hand, as a menu would do it.
    ActionFunctor run = window->GetCommandAction(&action);
    ASSERT_TRUE(bool(run));
    run();
    const std::string written = ReadFile(out);
    // A file that was never written reads as empty and fails here, which gives the check for
    // Bridge below its meaning.
    EXPECT_NE(written.find("Mill"), std::string::npos);
    EXPECT_EQ(written.find("Bridge"), std::string::npos);
}

TEST_F(CWindowLibraryTest, SourceMenusByRowKind)
{
    Open();
    window->SelectPanel(N("content.locations"));
    CLocationDevice* disk = Plug(kTypeDisk, 5);
    CLocationDevice* system = Plug(kTypeSystem, 6);
    // No menu and a menu without entries both give an empty list. The menu is owned by the caller
    // and deleted after its texts are copied; a separator is listed as "-".
    auto texts = [this](const QModelIndex& index)
    {
        std::vector<std::string> items;
        std::unique_ptr<QMenu> menu(window->CreateSourceMenu(index));
        if (menu != nullptr)
            for (QAction* action : menu->actions())
                items.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        return items;
    };
    auto row = [this](const NString& key) { return window->GetSourceList()->GetIndexForKey(ToQString(key)); };
    using Items = std::vector<std::string>;
    EXPECT_EQ(texts(row(CModelLibraryPanels::GetQueryKey(place))).size(), 5u);
    EXPECT_EQ(texts(row(CModelLibraryPanels::GetQueryKey(place)))[2], "Rename");
    EXPECT_EQ(texts(row(CModelLibraryPanels::GetQueryKey(place)))[4], "Delete");
    // Only the disk can be ejected. A system device has no menu at all, nor have the fixed entries
    // and the group rows.
    EXPECT_EQ(texts(row(CModelLibraryPanels::GetDeviceKey(disk))), (Items{"Rename", "-", "Eject"}));
    EXPECT_TRUE(texts(row(CModelLibraryPanels::GetDeviceKey(system))).empty());
    EXPECT_TRUE(texts(row(N("content.maps"))).empty());
    EXPECT_TRUE(texts(row(N("library.queries"))).empty());
    // An invalid index stands for a click beside the rows. That menu has entries too, and must not
    // end in a separator.
    const Items empty = texts(QModelIndex());
    ASSERT_GE(empty.size(), 2u);
    EXPECT_NE(empty.back(), "-");
}

TEST_F(CWindowLibraryTest, DeletingAPlaceRowRemovesThePlace)
{
    Open();
    const NString key = CModelLibraryPanels::GetQueryKey(place);
    window->SelectPanel(key);
    // Calls the window's handler with the row, without a key press or a question to the user in
    // between.
    window->SourceItemDeleted({window->GetSourceList()->GetIndexForKey(ToQString(key))});
    EXPECT_EQ(window->GetPanelsModel()->GetItemForKey(key), nullptr);
    EXPECT_EQ(S(window->GetCurrentKey()), "content.locations");
    // Rows without a place delete nothing.
    window->SourceItemDeleted({window->GetSourceList()->GetIndexForKey("content.maps")});
    // The entry for the maps is fixed and has no place behind it, so it must still be there.
    EXPECT_NE(window->GetPanelsModel()->GetItemForKey(N("content.maps")), nullptr);
}

TEST_F(CWindowLibraryTest, LinkedPlaceIsOneNewShownPlaceThatUndoTakesBack)
{
    Open();
    window->SelectPanel(N("content.locations"));
    const size_t placesBefore = library.GetQueries(nullptr).size();
    const size_t featuresBefore = library.GetFeatures({}).size();
    MapSiteLocation location;
    // Only the coordinate is filled in; the other fields keep their defaults.
    location.coordinate = CCoordinate(46.5, 7.9);
    window->AddLinkedPlace(location);
    ASSERT_EQ(library.GetQueries(nullptr).size(), placesBefore + 1);
    EXPECT_EQ(library.GetFeatures({}).size(), featuresBefore + 1);
    EXPECT_EQ(S(window->GetCurrentKind()), "library.queries");
    EXPECT_TRUE(window->CanUndo());
    // A single undo takes back the place and its feature together, so the two were recorded as one
    // step. The selection then returns to locations because the shown place is gone.
    window->NUndoManager::Undo();
    EXPECT_EQ(library.GetQueries(nullptr).size(), placesBefore);
    EXPECT_EQ(library.GetFeatures({}).size(), featuresBefore);
    EXPECT_EQ(S(window->GetCurrentKey()), "content.locations");
}

// A GPX file dropped on a place's row of the window's source list goes into
// that place; exported again it reads back in gpsbabel with the same items.
TEST_F(CWindowLibraryTest, DroppedGPXFileBecomesAPlaceAndExportsBack)
{
    Open();
    window->SelectPanel(N("content.locations"));
    CModelLibraryPanels* model = window->GetPanelsModel();
    const QModelIndex target =
        window->GetSourceList()->GetIndexForKey(ToQString(CModelLibraryPanels::GetQueryKey(place)));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(TW_FIXTURES "/Encoders/GPX/round-trip.gpx")});
    ASSERT_TRUE(model->CanDropMimeData(&data, target));
    // In Qt, row and column -1 mean a drop on the item itself, not between two rows.
    ASSERT_TRUE(model->dropMimeData(&data, Qt::CopyAction, -1, -1, target));
    // Three waypoints, one route and one track, now in the existing place and not in a new one.
    EXPECT_EQ(library.GetQueryObjectIds(place).size(), 5u);
    EXPECT_EQ(window->GetCurrentKey(), CModelLibraryPanels::GetQueryKey(place));

    const QString gpsbabel = QStandardPaths::findExecutable("gpsbabel");
    // The test ends here as skipped when the program is absent; the checks on the drop have been
    // made by then.
    if (gpsbabel.isEmpty())
        GTEST_SKIP() << "gpsbabel is not installed";
    MapPanel* panel = made[S(CModelLibraryPanels::GetQueryKey(place))];
    // A MapPanel doesn't load the features of its place, so the group the export reads is filled
    // by hand.
    panel->group.SetFeatures(library.GetFeatures(library.GetQueryObjectIds(place)));
    const std::string out = test.Folder() / "back.gpx";
    ASSERT_EQ(window->ExportFeatures(NFile(out.c_str())), kNoErr);
    QProcess babel;
    // -w, -r and -t ask for waypoints, routes and tracks, and the output name "-" sends the result
    // to standard output, where the test reads it.
    babel.start(gpsbabel,
                {"-w", "-r", "-t", "-i", "gpx", "-f", QString::fromStdString(out), "-o", "gpx", "-F", "-"});
    ASSERT_TRUE(babel.waitForFinished(20000));
    const QString read = QString::fromUtf8(babel.readAllStandardOutput());
    EXPECT_EQ(babel.exitCode(), 0);
    // The space after the name belongs to the search: a waypoint element carries its coordinates
    // as attributes.
    EXPECT_EQ(read.count("<wpt "), 3);
    EXPECT_EQ(read.count("<rte>"), 1);
    EXPECT_EQ(read.count("<trk>"), 1);
    for (const char* name : {"Mill", "Harbour", "Loop", "Morning ride"})
        EXPECT_TRUE(read.contains(QString::fromUtf8(name))) << name;
}

TEST_F(CWindowLibraryTest, FileTypesAreSortedByDescriptionAndOnlyReadingTakesKMZ)
{
    const std::vector<NUTI> reading = CWindowLibrary::GetFileTypes(true);
    const std::vector<NUTI> writing = CWindowLibrary::GetFileTypes(false);
    // Compares by identifier, so the order of the list plays no part here.
    auto has = [](const std::vector<NUTI>& types, const char* identifier)
    { return std::find(types.begin(), types.end(), NUTI(identifier)) != types.end(); };
    for (const char* type :
         {"public.csv", "public.gpx", "public.kml", "public.itn", "public.loc", "public.ov2"})
    {
        EXPECT_TRUE(has(reading, type)) << type;
        EXPECT_TRUE(has(writing, type)) << type;
    }
    EXPECT_TRUE(has(reading, "public.kmz"));
    EXPECT_FALSE(has(writing, "public.kmz"));
    // The one extra type is KMZ, as the two checks above show; the other types can be both read
    // and written.
    EXPECT_EQ(reading.size(), writing.size() + 1);
    // Compares each description with the one before, ignoring case and taking digits as numbers.
    // Equal descriptions are allowed, and the loop does nothing for fewer than two types.
    for (size_t i = 1; i < reading.size(); i++)
        EXPECT_LE(reading[i - 1].GetDescription().CompareCharacters(reading[i].GetDescription(),
                                                                    kNStringNoCase | kNStringNumeric),
                  0)
            << S(reading[i].GetIdentifier());
}
