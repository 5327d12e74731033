// A menu filled with the command centre's actions, so that a menu item and
// the same command elsewhere share one action.
#pragma once

#include "ActionFunctor.h"
#include "NString.h"

#include <QMenu>
#include <QPoint>

#include <cstdint>

class CCommandAction;

class CMenu : public QMenu
{
    Q_OBJECT

public:
    explicit CMenu(const NString& title = NString(), QWidget* parent = nullptr);
    ~CMenu() override = default;

    // Adds the command centre's action of the id (nothing when it has none).
    QAction* AddCommand(int32_t commandID);
    QAction* AddAction(int32_t commandID) { return AddCommand(commandID); }

    // Adds an action of id 0 titled with the localised key that runs the
    // functor (enabled when it is not empty); the menu owns it.
    CCommandAction* AddFunctorAction(const NString& titleKey, const ActionFunctor& functor);
    CCommandAction* AddItem(const NString& titleKey, const ActionFunctor& functor)
    {
        return AddFunctorAction(titleKey, functor);
    }

    QAction* AddSeparator();

    // Removes and deletes separators from the end.
    void RemoveTrailingSeparators();

    // Runs the menu at the screen point until it closes, with every action's
    // shortcuts taken away meanwhile and an arrow cursor.
    void PopUp(const QPoint& globalPoint);
};
