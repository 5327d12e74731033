// What the application library's tests share: the Qt application, a data and
// a preferences folder of the test's own, and the messages the application
// would have shown.
#pragma once

#include "CAppShell.h"
#include "QtTestApplication.h"
#include "TempFolder.h"

#include <string>
#include <vector>

// The preferences of this test process live in a folder of its own, made
// before the first preference is read and kept to exit.
inline void UseOwnPreferences()
{
    static TempFolder folder;
    static ScopedEnv config("XDG_CONFIG_HOME", folder.Path());
}

// Points the user's data folder at a fresh temporary folder and records the
// messages instead of showing them.
class AppTestFolder
{
public:
    AppTestFolder() : mData("XDG_DATA_HOME", mFolder.Path())
    {
        UseOwnPreferences();
        GetTestApplication();
        CAppShell::SetMessageHandler([this](const NString& major, const NString& minor)
                                     { messages.push_back(Text(major) + " / " + Text(minor)); });
    }
    ~AppTestFolder() { CAppShell::SetMessageHandler({}); }
    AppTestFolder(const AppTestFolder&) = delete;
    AppTestFolder& operator=(const AppTestFolder&) = delete;

    const TempFolder& Folder() const { return mFolder; }
    // The library folder inside the data folder.
    std::string Library(const std::string& name) const { return mFolder / ("Tarnwick/" + name); }

    std::vector<std::string> messages;

private:
    TempFolder mFolder;
    ScopedEnv mData;
};
