/*
 * Routes commands to whichever object can answer them at the moment. An application-wide event
 * filter notices focus and window changes, UpdateTrackedWidget works out the widget that heads the
 * chain, and UpdateActions offers each live action to that widget, its parents and finally the
 * application. ResolveAction does the asking through Qt's meta-object system and stores the answer
 * in the action, which enables or disables it. When the tracked widget dies, the chain is dropped
 * at once and worked out again from the event loop.
 */
#include "CCommandCentre.h"

#include <QApplication>
#include <QEvent>
#include <QMetaMethod>

#include <algorithm>
#include <vector>

namespace
{
// A standard id, the slot that answers it and the class the object must
// inherit (none: any object with the slot).
struct StandardCommand
{
    int32_t commandID;
    const char* slot;
    const char* className;
};

constexpr StandardCommand kStandardCommands[] = {
    {kCommandCut, "cut", nullptr},
    {kCommandCopy, "copy", nullptr},
    {kCommandPaste, "paste", nullptr},
    {kCommandClear, "clear", nullptr},
    {kCommandSelectAll, "selectAll", nullptr},
    {kCommandZoomWindow, "Zoom", "CWindow"},
    {kCommandMinimize, "Minimize", "CWindow"},
    {kCommandCloseWindow, "close", "QMainWindow"},
    {kCommandActivate, "Activate", "CApplication"},
    {kCommandQuit, "quit", "QApplication"},
};

// The signature is normalised first because the meta-object stores it without extra spaces:
// "GetCommandAction(CCommandAction *)" is looked up as "GetCommandAction(CCommandAction*)".
bool HasMethod(const QObject* object, const char* signature)
{
    return object->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature).constData()) >= 0;
}

// The handler of a standard id on the object: a call of its slot, holding
// the object weakly so that a handler that outlives it does nothing.
ActionFunctor GetStandardHandler(QObject* object, int32_t commandID)
{
    for (const StandardCommand& command : kStandardCommands)
    {
        if (command.commandID != commandID)
            continue;
        // The class is checked by name through the meta-object, so a slot such as "close", which
        // every QWidget has, answers only on a QMainWindow.
        if (command.className != nullptr && !object->inherits(command.className))
            return ActionFunctor();
        QByteArray slot(command.slot);
        if (!HasMethod(object, (slot + "()").constData()))
            return ActionFunctor();
        QPointer<QObject> target(object);
        return [target, slot]()
        {
            if (!target.isNull())
                QMetaObject::invokeMethod(target.data(), slot.constData(), Qt::DirectConnection);
        };
    }
    return ActionFunctor();
}

CCommandCentre* sCommandCentre = nullptr;
} // namespace

CCommandCentre* CCommandCentre::Get()
{
    if (sCommandCentre == nullptr)
    {
        // ResolveAction passes an ActionFunctor back through invokeMethod by type name, so the
        // name is registered before the first action can be resolved.
        qRegisterMetaType<ActionFunctor>("ActionFunctor");
        sCommandCentre = new CCommandCentre();
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(application, &QObject::destroyed, &CCommandCentre::Release);
    }
    return sCommandCentre;
}

void CCommandCentre::Release()
{
    CCommandCentre* centre = sCommandCentre;
    // The pointer is cleared before the delete, so code that runs during the destruction does not
    // find a half-destroyed centre, and a second Release deletes null.
    sCommandCentre = nullptr;
    delete centre;
}

CCommandCentre::CCommandCentre()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

CCommandCentre::~CCommandCentre()
{
    // When the application's destroyed signal leads here, instance() is already null and there is
    // no filter left to remove.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

CCommandAction* CCommandCentre::CreateAction(int32_t commandID, const NString& titleKey)
{
    auto* action = new CCommandAction(commandID, titleKey, this);
    QPointer<CCommandAction>& slot = mActions[commandID];
    // The map entry is a QPointer, so deleting the old action is harmless when there was none or
    // when it was already deleted elsewhere.
    delete slot.data();
    slot = action;
    return action;
}

CCommandAction* CCommandCentre::CreateActionWithShortcut(int32_t commandID, const NString& titleKey,
                                                         const QKeySequence& shortcut)
{
    CCommandAction* action = CreateAction(commandID, titleKey);
    action->setShortcut(shortcut);
    return action;
}

CCommandAction* CCommandCentre::CreateActionWithStandardKey(int32_t commandID, const NString& titleKey,
                                                            QKeySequence::StandardKey key)
{
    CCommandAction* action = CreateAction(commandID, titleKey);
    action->setShortcuts(key);
    return action;
}

CCommandAction* CCommandCentre::GetAction(int32_t commandID) const
{
    auto found = mActions.find(commandID);
    return found == mActions.end() ? nullptr : found->second.data();
}

bool CCommandCentre::IsActionEnabled(int32_t commandID) const
{
    CCommandAction* action = GetAction(commandID);
    return action != nullptr && action->isEnabled();
}

void CCommandCentre::UpdateActions(bool retrack)
{
    if (retrack)
        UpdateTrackedWidget();

    // The actions are copied as weak pointers because the slots called below may create, replace
    // or delete actions while the loop runs.
    std::vector<QPointer<CCommandAction>> pending;
    for (const auto& [commandID, action] : mActions)
        if (!action.isNull())
            pending.push_back(action);

    // An action leaves the pending list at the first object that answers it. With a QLineEdit
    // focused in a QMainWindow, command 101 is settled by the line edit's "copy", 107 climbs to
    // the window's "close", and 109 is left over for the application.
    for (QWidget* widget = mTrackedWidget.data(); widget != nullptr && !pending.empty();
         widget = widget->parentWidget())
    {
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [this, widget](const QPointer<CCommandAction>& action)
                                     { return action.isNull() || ResolveAction(widget, action.data()); }),
                      pending.end());
        // A modal widget is asked itself, but its parents are not, so commands cannot reach the
        // window it blocks.
        if (widget->isModal())
            break;
    }

    QCoreApplication* application = QCoreApplication::instance();
    for (const QPointer<CCommandAction>& action : pending)
        if (!action.isNull())
            ResolveAction(application, action.data());
}

bool CCommandCentre::ResolveAction(QObject* object, CCommandAction* action)
{
    if (action == nullptr)
        return false;

    ActionFunctor handler;
    if (object != nullptr)
    {
        // An object's own GetCommandAction comes first, and the standard table is tried only when
        // that gives an empty handler. An object can thus override a standard command but cannot
        // veto it this way.
        if (HasMethod(object, "GetCommandAction(CCommandAction *)"))
            QMetaObject::invokeMethod(object, "GetCommandAction", Qt::DirectConnection,
                                      Q_RETURN_ARG(ActionFunctor, handler), Q_ARG(CCommandAction*, action));
        if (!handler)
            handler = GetStandardHandler(object, action->GetCommandID());
    }
    // The empty answer is stored too. While an action climbs the chain each miss disables it, and
    // a later object that answers enables it again.
    action->SetAction(handler);
    return bool(handler);
}

bool CCommandCentre::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::WindowActivate)
        UpdateTrackedWidget();
    return QObject::eventFilter(object, event);
}

void CCommandCentre::ObjectDestroyed(QObject* object)
{
    // The raw pointer is compared because Qt has already cleared the QPointer when destroyed is
    // emitted.
    if (object == nullptr || object != mTrackedObject)
        return;
    // The widget's window may be part way through its own destruction, so
    // the chain is asked again once that has finished; meanwhile only the
    // application answers.
    mTrackedObject = nullptr;
    mTrackedWidget = nullptr;
    UpdateActions(false);
    ScheduleRetrack();
}

void CCommandCentre::ScheduleRetrack()
{
    if (mRetrackScheduled)
        return;
    mRetrackScheduled = true;
    // The centre is the context of the queued call, so Qt drops the call if the centre is deleted
    // first.
    QMetaObject::invokeMethod(
        this,
        [this]()
        {
            // Cleared before the update, so that a widget destroyed during it can schedule another
            // pass.
            mRetrackScheduled = false;
            UpdateActions(true);
        },
        Qt::QueuedConnection);
}

void CCommandCentre::UpdateTrackedWidget()
{
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* window = QApplication::activeWindow();
    // A modal widget takes over when it has no parent or belongs directly to the active window.
    // One that belongs to some other window leaves the active window in charge.
    if (modal != nullptr && (modal->parentWidget() == nullptr || modal->parentWidget() == window))
        window = modal;

    QWidget* widget = nullptr;
    if (window != nullptr)
        widget = window->focusWidget() != nullptr ? window->focusWidget() : window;

    // Both pointers must match. If the old widget died and a new one was allocated at the same
    // address, the raw pointer is equal but the QPointer is null, and the chain is still resolved
    // anew.
    if (widget == mTrackedObject && widget == mTrackedWidget.data())
        return;

    // Without this the former widget's destroyed signal would stay connected, and returning to
    // that widget later would connect it twice.
    if (mTrackedObject != nullptr && !mTrackedWidget.isNull())
        disconnect(mTrackedWidget.data(), nullptr, this, nullptr);
    mTrackedObject = widget;
    mTrackedWidget = widget;
    UpdateActions(false);
    if (widget != nullptr)
        connect(widget, &QObject::destroyed, this, &CCommandCentre::ObjectDestroyed);
}
