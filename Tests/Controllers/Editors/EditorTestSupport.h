// What the feature editor tests share: a coordinate format set in a
// preferences store of the test's own, a listener that records the messages
// of one broadcaster in order, and a shown, active window for focus tests.
#pragma once

#include "AppTestSupport.h"
#include "CUnitConverter.h"
#include "NBroadcaster.h"
#include "NListener.h"
#include "NPreferences.h"
#include "NRegistryStore.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <vector>

// The coordinate format for one scope; the unit converter hears the change.
class ScopedCoordinateFormat
{
public:
    explicit ScopedCoordinateFormat(NOSType format)
    {
        NRegistryStore::Get().SetFile(mFolder.File("Registry.sq3"));
        Set(format);
    }
    ~ScopedCoordinateFormat()
    {
        NPreferences::Get()->RemoveValue(kUnitConverterCoordinateFormatKey);
        NRegistryStore::Get().SetFile(NFile());
    }
    ScopedCoordinateFormat(const ScopedCoordinateFormat&) = delete;
    ScopedCoordinateFormat& operator=(const ScopedCoordinateFormat&) = delete;

    void Set(NOSType format)
    {
        (void)NPreferences::Get()->StoreValue(kUnitConverterCoordinateFormatKey, int32_t(format));
    }

private:
    TempFolder mFolder;
};

// Records every message of the broadcasters it listens to.
class MessageRecorder : public NListener
{
public:
    explicit MessageRecorder(NBroadcaster* broadcaster = nullptr)
    {
        if (broadcaster != nullptr)
            broadcaster->AddListener(this);
    }
    void DoMessage(NBroadcastMsg message, void*) override
    {
        if (message != kNMsgBroadcasterDestroyed)
            messages.push_back(message);
    }
    int Count(NBroadcastMsg message) const
    {
        return int(std::count(messages.begin(), messages.end(), message));
    }
    std::vector<NBroadcastMsg> messages;
};

// Shows the widget as an active top-level window (keyboard focus works).
inline bool ShowActive(QWidget& widget, int width = 900, int height = 300)
{
    widget.resize(width, height);
    widget.show();
    QApplication::setActiveWindow(&widget);
    widget.activateWindow();
    return QTest::qWaitForWindowActive(&widget);
}
