/*
 * Ties Qt's triggered signal to a replaceable handler and keeps the enabled state in step with it,
 * so a menu item or shortcut reaches the handler through PerformAction.
 */
#include "CCommandAction.h"

#include "NBundle.h"
#include "QtConversions.h"

CCommandAction::CCommandAction(int32_t commandID, QObject* parent) : QAction(parent), mCommandID(commandID)
{
    setEnabled(false);
    connect(this, &QAction::triggered, this, &CCommandAction::PerformAction);
}

CCommandAction::CCommandAction(int32_t commandID, const NString& titleKey, QObject* parent)
    : CCommandAction(commandID, parent)
{
    SetTitle(GetMainBundleString(titleKey));
}

void CCommandAction::SetAction(const ActionFunctor& action)
{
    mAction = action;
    setEnabled(bool(mAction));
}

void CCommandAction::SetTitle(const NString& title) { setText(ToQString(title)); }

NString CCommandAction::GetTitle() const { return ToNString(text()); }

void CCommandAction::SetChecked(bool checked)
{
    // Qt lets only checkable actions be checked, so this comes first. The action stays checkable
    // after SetChecked(false).
    setCheckable(true);
    setChecked(checked);
}

void CCommandAction::PerformAction()
{
    if (mAction)
    {
        // A copy, so that a handler that replaces the action's handler runs
        // to its end.
        ActionFunctor action = mAction;
        action();
    }
}
