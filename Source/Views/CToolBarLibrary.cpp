/*
 * Builds the bar from one table and keeps it in step with the command centre. The constructor
 * first defines an action per table row, with a callback that triggers the command of the same id,
 * and then places buttons for those actions. Clicks therefore go out through the command centre,
 * and UpdateItems brings the resulting states back. That method has to be called whenever command
 * states change, since nothing here listens for them.
 */
#include "CToolBarLibrary.h"

#include "CCommandAction.h"
#include "CCommandCentre.h"
#include "CHSpacer.h"
#include "CSearchField.h"
#include "CToolBarItem.h"
#include "QtBundle.h"
#include "QtConversions.h"

namespace
{
// One row per command: the id shared with the command centre, the keys of the title and help
// texts, and the name of the image.
struct ItemDefinition
{
    int32_t commandID;
    const char* title;
    const char* help;
    const char* image;
};

// The order here sets the order of definition and of GetItemIDs, but not that on the bar, which
// AddItems decides. A new row needs a matching place call there to get a button.
const ItemDefinition kItems[] = {
    {kToolBarLibraryMove, "ToolbarLibraryMove", "ToolbarLibraryMoveHelp", "ToolbarLibraryMove.png"},
    {kToolBarLibrarySelect, "ToolbarLibrarySelect", "ToolbarLibrarySelectHelp", "ToolbarLibrarySelect.png"},
    {kToolBarLibraryZoom, "ToolbarLibraryZoom", "ToolbarLibraryZoomHelp", "ToolbarLibraryZoom.png"},
    {kToolBarLibraryRuler, "ToolbarLibraryRuler", "ToolbarLibraryRulerHelp", "ToolbarLibraryRuler.png"},
    {kToolBarLibraryWaypoint, "ToolbarLibraryWaypoint", "ToolbarLibraryWaypointHelp",
     "ToolbarLibraryWaypoint.png"},
    {kToolBarLibraryRoute, "ToolbarLibraryRoute", "ToolbarLibraryRouteHelp", "ToolbarLibraryRoute.png"},
    {kToolBarLibrarySearch, "ToolbarLibrarySearch", "ToolbarLibrarySearchHelp", "ToolbarLibrarySearch.png"},
    {kToolBarLibraryNavigate, "ToolbarLibraryNavigate", "ToolbarLibraryNavigateHelp",
     "ToolbarLibraryNavigate.png"},
    {kToolBarLibraryAerial, "ToolbarLibraryAerial", "ToolbarLibraryAerialHelp",
     "ToolbarLibraryAerialOff.png"},
    {kToolBarLibraryWeb, "ToolbarLibraryWeb", "ToolbarLibraryWebHelp", "ToolbarLibraryWeb.png"},
    {kToolBarLibraryEarth, "ToolbarLibraryEarth", "ToolbarLibraryEarthHelp", "ToolbarLibraryEarth.png"},
};

bool IsTool(int32_t commandID)
{
    // Relies on the tool ids being consecutive, 1400 to 1405: 1404 is a tool, 1206 is not. An id
    // added inside that range becomes a checkable tool.
    return commandID >= kToolBarLibraryMove && commandID <= kToolBarLibraryRoute;
}

QString LocalText(const char* key) { return GetBundleQString(key, key); }
} // namespace

// The items must be defined before AddItems creates buttons for their ids.
CToolBarLibrary::CToolBarLibrary(QWidget* parent) : CToolBar(parent)
{
    // Eleven buttons and the filter field share the bar: with the buttons'
    // room at their sides halved, all of them, the filter field last, fit
    // the window's preferred width instead of going behind the overflow
    // button.
    setStyleSheet(GetStyleSheet() + QStringLiteral("QToolButton { margin: 4px 2px; padding: 2px; }"));
    DefineItems();
    AddItems();
}

CToolBarLibrary::~CToolBarLibrary() = default;

const std::vector<int32_t>& CToolBarLibrary::GetItemIDs()
{
    // Filled on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<int32_t> ids = []
    {
        std::vector<int32_t> list;
        for (const ItemDefinition& item : kItems)
            list.push_back(item.commandID);
        return list;
    }();
    return ids;
}

void CToolBarLibrary::DefineItems()
{
    for (const ItemDefinition& item : kItems)
        AddItem(item.commandID, item.title, item.help, item.image);
    // A click runs the menu's command, whoever answers it now.
    for (const ItemDefinition& item : kItems)
    {
        const int32_t commandID = item.commandID;
        // The callback captures only the id and looks the action up at each click. A command
        // registered or replaced after the bar was made is thus still found, and a click without
        // one does nothing.
        SetItemCallback(commandID,
                        [commandID]
                        {
                            if (CCommandAction* action = CCommandCentre::Get()->GetAction(commandID))
                                action->trigger();
                        });
    }
}

void CToolBarLibrary::AddItems()
{
    mSearchField = CSearchField::CreateSearchField(this);
    mFilterItem = CreateSearchItem("ToolbarLibraryFilter", "ToolbarLibraryFilterHelp", mSearchField);

    // Both aerial icons are loaded once here because UpdateItems swaps them at each state change.
    mAerialOnIcon = GetBundleIcon("ToolbarLibraryAerialOn.png");
    mAerialOffIcon = GetBundleIcon("ToolbarLibraryAerialOff.png");

    // Placement follows the order of the calls below. Each button is also recorded by its id for
    // GetItemButton.
    auto place = [this](int32_t commandID, bool checkable)
    {
        QToolButton* button = CreateToolButton(commandID, checkable);
        mButtons[commandID] = button;
        addWidget(button);
    };
    // Walks the consecutive tool ids, so each one in the range needs a row in the table. Only
    // these buttons are checkable.
    for (int32_t id = kToolBarLibraryMove; id <= kToolBarLibraryRoute; ++id)
        place(id, true);
    addSeparator();
    place(kToolBarLibrarySearch, false);
    place(kToolBarLibraryNavigate, false);
    addWidget(new CHSpacer(0, this));
    place(kToolBarLibraryAerial, false);
    place(kToolBarLibraryWeb, false);
    place(kToolBarLibraryEarth, false);
    addWidget(mFilterItem);
}

QToolButton* CToolBarLibrary::GetItemButton(int32_t commandID) const
{
    auto found = mButtons.find(commandID);
    // The map holds guarded pointers, so a button that has been destroyed also comes back as null.
    return found == mButtons.end() ? nullptr : found->second.data();
}

void CToolBarLibrary::UpdateItems(bool toolsEnabled)
{
    if (mFilterItem != nullptr)
        mFilterItem->setEnabled(toolsEnabled);
    CCommandCentre* centre = CCommandCentre::Get();
    for (const ItemDefinition& item : kItems)
    {
        QAction* own = GetItemAction(item.commandID);
        if (own == nullptr)
            continue;
        CCommandAction* command = centre->GetAction(item.commandID);
        // A command that nobody has registered counts as unchecked, and its item is disabled
        // below.
        const bool checked = command != nullptr && command->isChecked();
        if (item.commandID == kToolBarLibraryAerial)
        {
            // While the aerial map shows, the button offers the maps back.
            own->setIcon(checked ? mAerialOffIcon : mAerialOnIcon);
            own->setText(LocalText(checked ? "ToolbarLibraryMaps" : "ToolbarLibraryAerial"));
        }
        else if (IsTool(item.commandID))
        {
            // A click toggles a checkable button by itself; this puts it back to the command's
            // real state. setChecked does not emit triggered, so mirroring a state does not
            // trigger the item's action.
            own->setChecked(checked);
        }
        own->setEnabled(command != nullptr && command->isEnabled());
    }
}
