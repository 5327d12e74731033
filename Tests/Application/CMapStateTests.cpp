/*
 * Checks the list of maps and the device visibility that CMapState keeps in one preference. The
 * state takes its packs from the map server and its devices from the location server, orders the
 * packs by kind and writes changes back to the preference. Whether that preference exists decides
 * if a start counts as the first, so the fixture removes it before and after each test. Whether a
 * map is shown is a flag on the pack itself, which makes it visible to all states that use the
 * same server.
 */
#include "AppTestSupport.h"
#include "CLocationDevice.h"
#include "CLocationServer.h"
#include "CMapPack.h"
#include "CMapState.h"
#include "MapTestSupport.h"
#include "NArray.h"
#include "NDictionary.h"
#include "NPreferences.h"

#include <gtest/gtest.h>

namespace
{
class MapStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NPreferences::Get()->RemoveValue(kMapStatePreference);
        // Loaded out of order on purpose: the kinds are mixed and road.b comes before road.a, so a
        // sorted result cannot come from the loading order.
        for (const char* id : {kMapOverlayIdentifier, "map.road.b", kMapAerialIdentifier, "map.road.a",
                               kMapUnderlayIdentifier})
            LoadTestPack(maps, test.Folder(), id);
        ASSERT_EQ(maps.GetMapPacks().size(), 5u);
        // Every pack is one the stored list keeps.
        for (CMapPack* pack : maps.GetMapPacks())
            pack->SetFlags(kMapPackFlagStored, 0);
    }
    void TearDown() override { NPreferences::Get()->RemoveValue(kMapStatePreference); }

    // Lists identifiers in display order, with " off" added to hidden packs, so one comparison
    // covers both order and visibility.
    std::vector<std::string> Order(const CMapState& state)
    {
        std::vector<std::string> ids;
        for (CMapPack* pack : state.GetMaps())
            ids.push_back(Text(pack->GetIdentifier()) + (pack->HasFlags(kMapPackFlagHidden) ? " off" : ""));
        return ids;
    }

    // Members are destroyed in reverse order, so the folder outlives the packs loaded from it.
    // States are locals of the tests and go before both servers.
    AppTestFolder test;
    CMapServer maps;
    CLocationServer locations{nullptr, false};
};
} // namespace

TEST_F(MapStateTest, FirstStartShowsEveryMapButTheAerialOne)
{
    CMapState state(&maps, &locations);
    // Kinds run from underlay through road and aerial to overlay, and the two road maps are sorted
    // by identifier.
    EXPECT_EQ(Order(state),
              (std::vector<std::string>{kMapUnderlayIdentifier, "map.road.a", "map.road.b",
                                        std::string(kMapAerialIdentifier) + " off", kMapOverlayIdentifier}));
    EXPECT_FALSE(state.IsAerialEnabled());
    // The preference has been written by now although nobody changed a setting, so the next state
    // does not count as a first start.
    ASSERT_TRUE(NPreferences::Get()->HasValue(kMapStatePreference, false));

    // The user's choice holds from then on.
    state.SetAerialEnabled(true);
    for (CMapPack* pack : maps.GetMapPacks())
        pack->SetFlags(0, kMapPackFlagHidden);
    state.SetMapEnabled(maps.FindMapPack("map.road.a"), false);
    CMapState later(&maps, &locations);
    EXPECT_TRUE(later.IsAerialEnabled());
    EXPECT_TRUE(maps.FindMapPack("map.road.a")->HasFlags(kMapPackFlagHidden));
}

// The stored list puts road.b before road.a, the reverse of the first-start order, and names
// map.gone, which has no pack. The underlay, aerial and overlay maps are not in the list but still
// take the places of their kinds.
TEST_F(MapStateTest, StoredOrderHoldsWithinAKindAndMissingPacksDrop)
{
    NArray stored;
    for (const char* id : {"map.road.b", "map.gone", "map.road.a"})
    {
        NDictionary entry;
        entry.SetValue("ID", NString(id));
        entry.SetValue("Enabled", true);
        stored.AppendValue(entry);
    }
    NDictionary value;
    value.SetValue("Maps", stored);
    // Stored before the state is created, so that the state finds it and does not treat this as a
    // first start.
    NPreferences::Get()->SetValue(kMapStatePreference, value);

    CMapState state(&maps, &locations);
    // Not a first start: the aerial map stays on.
    EXPECT_EQ(Order(state), (std::vector<std::string>{kMapUnderlayIdentifier, "map.road.b", "map.road.a",
                                                      kMapAerialIdentifier, kMapOverlayIdentifier}));
    // A pack without the stored or sample flags is not written.
    maps.FindMapPack(kMapUnderlayIdentifier)->SetFlags(0, kMapPackFlagStored);
    // Changed writes the current list to the preference, which is then read back without going
    // through the state.
    state.Changed();
    std::vector<std::string> saved;
    const NArray written = NPreferences::Get()->GetValueDictionary(kMapStatePreference).GetArray("Maps");
    for (NIndex i = 0; i < written.GetSize(); i++)
        saved.push_back(Text(written.GetDictionary(i).GetString("ID")));
    EXPECT_EQ(saved, (std::vector<std::string>{"map.road.b", "map.road.a", kMapAerialIdentifier,
                                               kMapOverlayIdentifier}));

    // AddMap switches the pack on and puts it last of its kind.
    state.SetMapEnabled(maps.FindMapPack("map.road.b"), false);
    state.AddMap(maps.FindMapPack("map.road.b"));
    // Index 0 is the underlay and index 1 is now road.a, so road.b has moved behind it but stays
    // ahead of the aerial map. The plain name without " off" shows that it was switched on again.
    EXPECT_EQ(Order(state)[2], "map.road.b");
}

TEST_F(MapStateTest, DeviceVisibilityIsStoredUnderHexIds)
{
    auto* device = new CLocationDevice(nullptr, NDictionary());
    // The first number becomes the low half of the 64-bit ID and the second the high half, so 2
    // and 7 give 0000000700000002.
    device->SetIdentity(0x00000002u, 0x7, 3);
    locations.AddDevice(device);
    CMapState state(&maps, &locations);
    int changes = 0;
    struct Counter : NListener
    {
        int& count;
        explicit Counter(int& c) : count(c) {}
        // The comparison adds 1 for a change of the map state and 0 for other messages.
        void DoMessage(NBroadcastMsg message, void*) override { count += message == kMsgMapStateModified; }
    } counter(changes);
    state.AddListener(&counter);

    // A device with no stored entry counts as visible.
    EXPECT_TRUE(state.IsDeviceVisible(device));
    EXPECT_EQ(state.GetVisibleBeacons().size(), 1u);
    state.SetDeviceVisible(device, false);
    EXPECT_TRUE(state.GetVisibleBeacons().empty());
    EXPECT_EQ(changes, 1);
    const NDictionary devices =
        NPreferences::Get()->GetValueDictionary(kMapStatePreference).GetDictionary("Devices");
    EXPECT_FALSE(
        devices.GetDictionary(CMapState::FormatDeviceID(device->GetUniqueID())).GetBoolean("Visible"));
    EXPECT_EQ(Text(CMapState::FormatDeviceID(device->GetUniqueID())), "0000000700000002");

    // A property change of the device is saved and announced.
    device->SetStatus(3);
    EXPECT_EQ(changes, 2);
    locations.RemoveDevice(device);
    // Removing a device is announced as well.
    EXPECT_EQ(changes, 3);

    // IDs use all 64 bits, so sixteen f digits must parse without overflow. Text that is not
    // hexadecimal, or is empty, gives 0.
    struct Case
    {
        const char* text;
        uint64_t id;
    } cases[] = {{"00000000000000ff", 0xff}, {"ffffffffffffffff", ~0ull}, {"not hex", 0}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CMapState::ParseDeviceID(NString(c.text)), c.id) << c.text;
}

TEST_F(MapStateTest, UnloadedPackLeavesTheList)
{
    CMapState state(&maps, &locations);
    ASSERT_EQ(state.GetMaps().size(), 5u);
    // Stopping the server unloads its packs. The state holds pointers to them, so it has to drop
    // them from its list at that moment.
    maps.Stop();
    EXPECT_TRUE(state.GetMaps().empty());
}
