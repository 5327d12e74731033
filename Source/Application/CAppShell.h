// What the library layer needs of the application shell, until the shell
// itself exists: the message function (a sheet over the library window, or a
// modal dialog while no window exists), the splash text, and the library
// window that progress sheets attach to. Each has a replaceable handler, so
// the start-up (and tests) can route them.
#pragma once

#include "NString.h"

#include <functional>

class CWindow;

class CAppShell
{
public:
    using MessageHandler = std::function<void(const NString& major, const NString& minor)>;
    using SplashHandler = std::function<void(const NString& text)>;

    // Shows a message with its major and minor texts (already localised).
    static void ShowMessage(const NString& major, const NString& minor);
    // Sets the splash window's text (already localised); nothing without a
    // splash handler.
    static void SetSplashText(const NString& text);
    // The library window, or null while none exists.
    static CWindow* GetLibraryWindow();

    // An empty handler restores the default.
    static void SetMessageHandler(const MessageHandler& handler);
    static void SetSplashHandler(const SplashHandler& handler);
    static void SetLibraryWindow(CWindow* window);

    // The localised text of the key in the application's string table.
    static NString GetString(const char* key);
};
