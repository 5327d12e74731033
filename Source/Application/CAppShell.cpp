/*
 * Routes messages, splash text and string lookups for callers that don't know which shell is
 * present. The setters store handlers and the window in one shared state object, and the other
 * calls read it at each use, so a replacement takes effect at once. ShowMessage tries the
 * installed handler first, then a sheet on the library window, and last a modal dialog.
 */
#include "CAppShell.h"

#include "CSheetMessage.h"
#include "CWindow.h"
#include "NBundle.h"

#include <QPointer>

namespace
{
const NString kStringTable("Tarnwick");

struct ShellState
{
    CAppShell::MessageHandler message;
    CAppShell::SplashHandler splash;
    // Turns null by itself when the window is destroyed, so GetLibraryWindow cannot return a
    // dangling pointer.
    QPointer<CWindow> window;
};

ShellState& State()
{
    static ShellState state;
    return state;
}
} // namespace

void CAppShell::ShowMessage(const NString& major, const NString& minor)
{
    ShellState& state = State();
    if (state.message)
    {
        state.message(major, minor);
        return;
    }
    CWindow* window = state.window.data();
    auto* sheet = new CSheetMessage(window);
    sheet->SetMajorText(major);
    sheet->SetMinorText(minor);
    // With a window the sheet outlives this call and frees itself on closing; without one, exec()
    // blocks until it is dismissed and it is deleted here.
    if (window != nullptr)
    {
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->BeginSheet();
        return;
    }
    sheet->exec();
    delete sheet;
}

void CAppShell::SetSplashText(const NString& text)
{
    if (State().splash)
        State().splash(text);
}

CWindow* CAppShell::GetLibraryWindow() { return State().window.data(); }

void CAppShell::SetMessageHandler(const MessageHandler& handler) { State().message = handler; }

void CAppShell::SetSplashHandler(const SplashHandler& handler) { State().splash = handler; }

void CAppShell::SetLibraryWindow(CWindow* window) { State().window = window; }

NString CAppShell::GetString(const char* key)
{
    const NString name(key);
    return GetMainBundleString(name, name, kStringTable);
}
