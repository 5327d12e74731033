/*
 * Fills a menu with shared or own actions, and runs it with their shortcuts suspended. PopUp
 * blocks until the menu closes and then puts shortcuts and cursor back.
 */
#include "CMenu.h"

#include "CCommandAction.h"
#include "CCommandCentre.h"
#include "QtConversions.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QPointer>

#include <utility>
#include <vector>

CMenu::CMenu(const NString& title, QWidget* parent) : QMenu(ToQString(title), parent) {}

QAction* CMenu::AddCommand(int32_t commandID)
{
    // The menu does not take ownership of an added action, so the shared one outlives it. An
    // unknown id adds nothing and returns null.
    CCommandAction* action = CCommandCentre::Get()->GetAction(commandID);
    if (action != nullptr)
        addAction(action);
    return action;
}

CCommandAction* CMenu::AddFunctorAction(const NString& titleKey, const ActionFunctor& functor)
{
    auto* action = new CCommandAction(0, titleKey, this);
    action->SetAction(functor);
    addAction(action);
    return action;
}

QAction* CMenu::AddSeparator() { return addSeparator(); }

void CMenu::RemoveTrailingSeparators()
{
    QList<QAction*> items = actions();
    // Stops at the first item that is no separator: with an action, a separator, an action and two
    // separators, only the last two go.
    while (!items.isEmpty() && items.last()->isSeparator())
    {
        QAction* separator = items.takeLast();
        removeAction(separator);
        delete separator;
    }
}

void CMenu::PopUp(const QPoint& globalPoint)
{
    // The actions are held weakly: one deleted while the menu runs is not
    // given its shortcuts back.
    std::vector<std::pair<QPointer<QAction>, QList<QKeySequence>>> stored;
    for (QAction* action : actions())
    {
        QList<QKeySequence> shortcuts = action->shortcuts();
        if (shortcuts.isEmpty())
            continue;
        // The list is saved before it is cleared, since the action keeps no other copy.
        stored.emplace_back(QPointer<QAction>(action), shortcuts);
        action->setShortcuts(QList<QKeySequence>());
    }

    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    exec(globalPoint);

    for (auto& [action, shortcuts] : stored)
        if (!action.isNull())
            action->setShortcuts(shortcuts);
    // Override cursors form a stack, so this must pair with the one set before the menu ran.
    QGuiApplication::restoreOverrideCursor();
}
