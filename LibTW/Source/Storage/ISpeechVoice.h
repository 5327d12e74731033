// A speech voice: speaks plain text (never markup) asynchronously, purging
// anything still queued, tells whether it is speaking and stops.
#pragma once

#include "NString.h"
#include "NTypes.h"

class ISpeechVoice
{
public:
    virtual ~ISpeechVoice() = default;

    virtual NStatus Speak(const NString& text) = 0;
    virtual bool IsSpeaking() = 0;
    virtual void Stop() = 0;
};
