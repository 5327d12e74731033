// The process-wide owner of the command actions. It keeps every action bound
// to the object that should answer it: the focus widget, its parents up to
// and including the first modal one, then the application object. An object
// answers through a slot "GetCommandAction(CCommandAction *)" returning an
// ActionFunctor; the standard ids below are answered through well-known
// slots. An action nobody answers is disabled. Main thread only.
#pragma once

#include "CCommandAction.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>

// Standard commands, answered through the named slot of the object.
inline constexpr int32_t kCommandCut = 100;         // "cut"
inline constexpr int32_t kCommandCopy = 101;        // "copy"
inline constexpr int32_t kCommandPaste = 102;       // "paste"
inline constexpr int32_t kCommandClear = 103;       // "clear"
inline constexpr int32_t kCommandSelectAll = 104;   // "selectAll"
inline constexpr int32_t kCommandZoomWindow = 105;  // "Zoom" of a CWindow
inline constexpr int32_t kCommandMinimize = 106;    // "Minimize" of a CWindow
inline constexpr int32_t kCommandCloseWindow = 107; // "close" of a QMainWindow
inline constexpr int32_t kCommandActivate = 108;    // "Activate" of a CApplication
inline constexpr int32_t kCommandQuit = 109;        // "quit" of a QApplication

class CCommandCentre : public QObject
{
    Q_OBJECT

public:
    // The singleton, made on first use (after the application object) and
    // destroyed with the application object.
    static CCommandCentre* Get();

    // Destroys the singleton and its actions; the application object does so
    // while it is still whole.
    static void Release();

    // A new action for the id, titled with the localised key and owned by the
    // centre; it replaces (and deletes) any earlier action of the id.
    CCommandAction* CreateAction(int32_t commandID, const NString& titleKey);
    CCommandAction* CreateActionWithShortcut(int32_t commandID, const NString& titleKey,
                                             const QKeySequence& shortcut);
    CCommandAction* CreateActionWithStandardKey(int32_t commandID, const NString& titleKey,
                                                QKeySequence::StandardKey key);

    // The action of the id, or null.
    CCommandAction* GetAction(int32_t commandID) const;

    // An action exists for the id and is enabled.
    bool IsActionEnabled(int32_t commandID) const;

    // Re-resolves every action along the chain of the tracked widget, first
    // re-computing the tracked widget when asked.
    void UpdateActions(bool retrack = false);

    // Asks one object for the action's handler and stores the answer in the
    // action (an empty one disables it); true when a handler was found.
    bool ResolveAction(QObject* object, CCommandAction* action);

    // The widget whose chain answers the commands (null when none).
    QWidget* GetTrackedWidget() const { return mTrackedWidget.data(); }

    // Has the chain asked again once the events now queued have run (after
    // a window's destruction, for example).
    void ScheduleRetrack();

    // Watches focus-in and window activation; consumes nothing.
    bool eventFilter(QObject* object, QEvent* event) override;

public slots:
    void ObjectDestroyed(QObject* object);

private:
    CCommandCentre();
    ~CCommandCentre() override;

    void UpdateTrackedWidget();

    QPointer<QWidget> mTrackedWidget;
    // The same widget, kept to recognise it in its destroyed signal.
    QObject* mTrackedObject = nullptr;
    std::map<int32_t, QPointer<CCommandAction>> mActions;
    bool mRetrackScheduled = false;
};
