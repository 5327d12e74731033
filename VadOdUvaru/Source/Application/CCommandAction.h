// A Qt action that carries a command id and the handler that would run it at
// this moment. The action is enabled exactly when the handler is not empty.
#pragma once

#include "ActionFunctor.h"
#include "NString.h"

#include <QAction>

#include <cstdint>

class CCommandAction : public QAction
{
    Q_OBJECT

public:
    // A disabled action with an empty handler.
    CCommandAction(int32_t commandID, QObject* parent);

    // As above, titled with the localised text of the key (the main bundle's
    // default table).
    CCommandAction(int32_t commandID, const NString& titleKey, QObject* parent);
    ~CCommandAction() override = default;

    int32_t GetCommandID() const { return mCommandID; }

    // Stores the handler and enables the action exactly when it is not empty.
    void SetAction(const ActionFunctor& action);
    ActionFunctor GetAction() const { return mAction; }

    void SetTitle(const NString& title);
    NString GetTitle() const;

    // Makes the action checkable and sets its state.
    void SetChecked(bool checked);
    bool IsChecked() const { return isChecked(); }

public slots:
    // Runs the handler; an empty handler does nothing.
    void PerformAction();

private:
    int32_t mCommandID;
    ActionFunctor mAction;
};
