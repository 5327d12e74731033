/*
 * Makes menus titled from the main bundle, as children of the bar.
 */
#include "CMenuBar.h"

#include "CMenu.h"
#include "NBundle.h"

CMenuBar::CMenuBar(QWidget* parent) : QMenuBar(parent) {}

CMenu* CMenuBar::AddMenu(const NString& titleKey)
{
    auto* menu = new CMenu(GetMainBundleString(titleKey), this);
    addMenu(menu);
    return menu;
}
