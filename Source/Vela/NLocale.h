// A locale: its identifier ("*user*" is the user's locale) and its settings.
// Every locale listens to the process-wide system-locale broadcaster and
// passes on its 'lmod' (locale modified) messages to its own listeners.
#pragma once

#include "NBroadcaster.h"
#include "NListener.h"
#include "NString.h"

inline constexpr NBroadcastMsg kNMsgLocaleModified = 'lmod';

inline constexpr const char* kNLocaleUser = "*user*";

class NLocale : public NBroadcaster, public NListener
{
public:
    explicit NLocale(const NString& identifier = NString(kNLocaleUser, -1, kNStringEncodingUTF8));
    ~NLocale() override = default;

    const NString& GetIdentifier() const { return mIdentifier; }

    // True when the locale measures in metric units.
    bool IsMetric() const;

    // The broadcaster that announces changes of the system's locale.
    static NBroadcaster& GetSystemBroadcaster();

    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    NString mIdentifier;
};
