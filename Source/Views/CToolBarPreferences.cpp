/*
 * Builds a row of page buttons of which at most one is checked. Whether the debug page takes part
 * is settled once, from the Alt key at construction, and both the loop that defines the actions
 * and GetPageIDs apply that flag. SelectPage and GetSelectedPage translate between page ids and
 * the checked action of the exclusive group, which holds the selection; no separate copy is kept.
 */
#include "CToolBarPreferences.h"

#include "CApplication.h"

#include <QActionGroup>
#include <QGuiApplication>

namespace
{
struct PageDefinition
{
    int32_t commandID;
    const char* title;
    const char* help;
    const char* image;
};

const PageDefinition kPages[] = {
    {kPreferencesPageGeneral, "ToolbarPrefsGeneral", "ToolbarPrefsGeneralHelp", "ToolbarPrefsGeneral.png"},
    {kPreferencesPageRouting, "ToolbarPrefsRouting", "ToolbarPrefsRoutingHelp", "ToolbarPrefsRouting.png"},
    {kPreferencesPageStyle, "ToolbarPrefsStyle", "ToolbarPrefsStyleHelp", "ToolbarPrefsStyle.png"},
    {kPreferencesPageDevice, "ToolbarPrefsDevice", "ToolbarPrefsDeviceHelp", "ToolbarPrefsDevice.png"},
    {kPreferencesPageUpdate, "ToolbarPrefsUpdate", "ToolbarPrefsUpdateHelp", "ToolbarPrefsUpdate.png"},
    {kPreferencesPageDebug, "ToolbarPrefsDebug", "ToolbarPrefsDebugHelp", "ToolbarPrefsDebug.png"},
};

bool IsAltHeld()
{
    // The application object's own view of the modifiers comes first; Qt is asked for the
    // keyboard's state only when there is no such object.
    if (CApplication* application = CApplication::Get())
        return application->GetKeyboardModifiers().testFlag(Qt::AltModifier);
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}
} // namespace

CToolBarPreferences::CToolBarPreferences(QWidget* parent)
    : CToolBar(parent), mDebug(IsAltHeld()), mGroup(new QActionGroup(this))
{
    mGroup->setExclusive(true);
    for (const PageDefinition& page : kPages)
    {
        // This must agree with the condition in GetPageIDs, or the loop below would ask for a
        // button whose item was not defined.
        if (page.commandID == kPreferencesPageDebug && !mDebug)
            continue;
        QAction* action = AddItem(page.commandID, page.title, page.help, page.image);
        action->setCheckable(true);
        mGroup->addAction(action);
    }
    for (int32_t id : GetPageIDs())
        addWidget(CreateToolButton(id, true));
}

CToolBarPreferences::~CToolBarPreferences() = default;

std::vector<int32_t> CToolBarPreferences::GetPageIDs() const
{
    std::vector<int32_t> ids;
    for (const PageDefinition& page : kPages)
        if (page.commandID != kPreferencesPageDebug || mDebug)
            ids.push_back(page.commandID);
    return ids;
}

void CToolBarPreferences::SelectPage(int32_t commandID)
{
    // An id without an item leaves the selection alone, for example 2005 when the bar was made
    // without Alt.
    if (QAction* action = GetItemAction(commandID))
        action->setChecked(true);
}

int32_t CToolBarPreferences::GetSelectedPage() const
{
    // No action is checked at first, so the result is 0 until a page is selected or clicked.
    QAction* checked = mGroup->checkedAction();
    if (checked == nullptr)
        return 0;
    // The group knows only actions, so the id is found by comparing each page's action with the
    // checked one.
    for (int32_t id : GetPageIDs())
        if (GetItemAction(id) == checked)
            return id;
    return 0;
}
