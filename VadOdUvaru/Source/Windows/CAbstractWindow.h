// The mix-in of every window, dialog and sheet host of the library: the
// window is its own undo manager (and broadcaster), holds at most one sheet,
// fades in and out, saves and restores its geometry and places itself on the
// screen. It acts on the QWidget it is mixed into (found by a cross-cast).
#pragma once

#include "NDictionary.h"
#include "NRectangle.h"
#include "NTypes.h"
#include "NUndoManager.h"
#include "NUndoSource.h"

#include <QPointer>

#include <vector>

class CAbstractSheet;
class QPropertyAnimation;
class QWidget;

// The key of the saved geometry in a window's state dictionary.
inline constexpr const char* kWindowGeometryKey = "WindowGeometry";

class CAbstractWindow : public NUndoManager, public NUndoSource
{
public:
    CAbstractWindow();

    // Has the command centre re-resolve its actions, re-tracking the focus.
    ~CAbstractWindow() override;

    // Called when a sheet is attached to the window or removed.
    virtual void SheetBegan() {}
    virtual void SheetEnded() {}

    // Stores the sheet, then calls SheetBegan (a sheet) or SheetEnded (null).
    void SetSheet(CAbstractSheet* sheet);
    bool HasSheet() const { return mSheet != nullptr; }
    CAbstractSheet* GetSheet() const { return mSheet; }

    // Shows, activates, makes it the active window and shows a minimised
    // window normally again.
    void BringToFront();

    // Shows or hides the window; with fade, the opacity runs 0 to 1 after
    // showing or 1 to 0 before hiding, and is 1 when the fade ends.
    void SetVisible(bool visible, bool fade = false);

    // A fade is running.
    bool IsFading() const { return !mFade.isNull(); }

    // The fade's length in seconds (fifty steps of 0.02 by default).
    void SetFadeDuration(double seconds) { mFadeDuration = seconds; }

    // A new dictionary holding "WindowGeometry"; restoring reads it when the
    // key is present (a missing key changes nothing). Restore returns 0.
    NDictionary SaveState() const;
    NStatus RestoreState(const NDictionary& state);

    // Moves the window so that its frame lands aligned by the kind inside the
    // available geometry of its screen (kind 0: centred, upper third).
    void PlaceOnScreen(NRectangleKind kind = kNRectangleTopThird);

    // The window this mix-in belongs to (null during construction).
    QWidget* GetWindowWidget() const;

private:
    friend class CAbstractSheet;

    CAbstractSheet* mSheet = nullptr;
    // Every sheet made for this window, told when the window goes.
    std::vector<CAbstractSheet*> mOwnedSheets;
    QPointer<QPropertyAnimation> mFade;
    double mFadeDuration = 0.25;
};
