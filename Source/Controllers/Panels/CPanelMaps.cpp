/*
 * Sorts the installed map packs into groups by kind, shows them as tiles and passes the selected
 * one to the shelf below. Messages about loaded, unloaded or changed packs lead to UpdateMaps,
 * which compares a fresh sorting with mShown and rebuilds the column only on a difference.
 * Selection then travels through the base class to AssetSelected, while AssetOpened changes the
 * map state and moves a map to the pack's area.
 */
#include "CPanelMaps.h"

#include "CMapPack.h"
#include "CMapServer.h"
#include "CMapState.h"
#include "CScrollArea.h"
#include "CWidgetAssetGroup.h"
#include "CWidgetMapShelf.h"
#include "CWindowLibrary.h"

#include <QVBoxLayout>
#include <algorithm>

namespace
{
// Built-in packs the panel never lists.
constexpr const char* kHiddenIdentifiers[] = {kMapAerialIdentifier, "map.elevation.osgb.europe.uk"};

// The groups by pack kind, in the order shown.
struct MapsGroup
{
    int32_t kind;
    const char* titleKey;
};
// The position in this table is also the index into the result of SortMaps and into mShown, so the
// three must keep the same length and order.
constexpr MapsGroup kGroups[] = {{kMapPackKindRoad, "MapsGroupRoad"},
                                 {kMapPackKindTopo, "MapsGroupTopo"},
                                 {kMapPackKindAerial, "MapsGroupAerial"},
                                 {kMapPackKindElevation, "MapsGroupElevation"},
                                 {kMapPackKindUnknown, "MapsGroupOther"}};

bool IsHidden(const CMapPack* pack)
{
    const NString identifier = pack->GetIdentifier();
    return std::any_of(std::begin(kHiddenIdentifiers), std::end(kHiddenIdentifiers),
                       [&](const char* hidden) { return identifier == NString(hidden); });
}
} // namespace

CPanelMaps::CPanelMaps(QWidget* parent, CMapState* state, CMapServer* server)
    : CPanelAssetGroup(parent), mState(state != nullptr ? state : CMapState::Instance()),
      mServer(server != nullptr ? server : GetMapServer()), mShelf(new CWidgetMapShelf(this, mState))
{
    GetLayout()->addWidget(GetScrollArea(), 1);
    GetLayout()->addWidget(mShelf, 0);
    // Sized to one empty list per kind, mShown equals the sorting of no packs, so the first
    // UpdateMaps then returns without building anything.
    mShown.resize(std::size(kGroups));
    UpdateMaps();
    mShelf->AddListener(this);
    mState->AddListener(this);
    mServer->AddListener(this);
}

CPanelMaps::~CPanelMaps() = default;

std::vector<std::vector<CMapPack*>> CPanelMaps::SortMaps(CMapPack* leaving) const
{
    std::vector<std::vector<CMapPack*>> groups(std::size(kGroups));
    for (CMapPack* pack : mState->GetMaps())
    {
        // The leaving pack is compared by address before anything is asked of it. A pack whose
        // kind is not in the table lands in no group and is not shown.
        if (pack == leaving || IsHidden(pack))
            continue;
        for (size_t i = 0; i < std::size(kGroups); ++i)
            if (pack->GetKind() == kGroups[i].kind)
                groups[i].push_back(pack);
    }
    // The order within a group is the tiles' own (by name): a pack moved in
    // the map order changes nothing shown.
    for (std::vector<CMapPack*>& group : groups)
        std::sort(group.begin(), group.end());
    return groups;
}

void CPanelMaps::UpdateMaps(CMapPack* leaving)
{
    const std::vector<std::vector<CMapPack*>> groups = SortMaps(leaving);
    if (groups == mShown)
        return;
    // The selection has to be read before RemoveGroups, because it lives in the tiles. A leaving
    // pack is dropped from it at once and must not be selected again.
    CMapPack* selected = GetSelectedMapPack();
    if (selected == leaving)
        selected = nullptr;
    RemoveGroups();
    mShown = groups;
    bool found = false;
    for (size_t i = 0; i < std::size(kGroups); ++i)
    {
        // An empty kind adds neither header nor group, though it keeps its slot in mShown.
        AddGroup(kGroups[i].titleKey, groups[i]);
        found = found || std::find(groups[i].begin(), groups[i].end(), selected) != groups[i].end();
    }
    AddStretch();
    // With no group left there is no tile to announce a selection, so the shelf is cleared
    // directly. Otherwise the tile's message brings the pack to AssetSelected.
    if (GetGroups().empty())
        AssetSelected(nullptr);
    else
        SelectMapPack(found ? selected : nullptr);
}

void CPanelMaps::DoMessage(NBroadcastMsg message, void* param)
{
    switch (message)
    {
    case kMsgMapPackLoaded:
    case kMsgMapStateModified:
        UpdateMaps();
        break;
    case kMsgMapPackUnloaded:
        UpdateMaps(static_cast<CMapPack*>(param));
        break;
    default:
        CPanelAssetGroup::DoMessage(message, param);
        break;
    }
}

void CPanelMaps::AssetSelected(CMapPack* pack) { mShelf->SetMapPack(pack); }

void CPanelMaps::AssetOpened(CMapPack* pack)
{
    if (pack == nullptr)
        return;
    mState->SetAerialEnabled(false);
    // The area goes to the first taker: the handler if set, else the library window holding this
    // panel, else the library window that Instance returns, if there is one.
    mState->AddMap(pack);
    const CCoordinateRect bounds = pack->GetBounds();
    if (mAreaHandler)
        mAreaHandler(bounds);
    else if (auto* window = qobject_cast<CWindowLibrary*>(this->window()))
        window->ShowArea(bounds);
    else if (CWindowLibrary* library = CWindowLibrary::Instance(false, false))
        library->ShowArea(bounds);
}
