// Speaks short texts aloud, asynchronously, after replacing whole words by
// the values of a substitution map. The voice is made on the first Speak
// and kept; without a working voice every call returns quietly.
#pragma once

#include "ISpeechVoice.h"
#include "NString.h"

#include <functional>
#include <map>
#include <memory>

class CTextSpeaker
{
public:
    using VoiceFactory = std::function<std::unique_ptr<ISpeechVoice>()>;

    CTextSpeaker();
    // A speaker whose voice comes from the factory (tests give a fake).
    explicit CTextSpeaker(const VoiceFactory& factory);
    virtual ~CTextSpeaker();

    std::map<NString, NString> GetSubstitutions() const;
    void SetSubstitutions(const std::map<NString, NString>& substitutions);

    void Speak(const NString& text);
    bool IsSpeaking();
    void StopSpeaking();

    // The text as spoken: " " before every piece between blanks, each piece
    // that is a key of the map replaced by its value.
    NString GetSpokenText(const NString& text) const;

    // Times StopSpeaking asks a voice that keeps speaking to stop.
    static constexpr int kStopAttempts = 3;

private:
    void CreateVoice();
    void SpeakNow(const NString& text);
    void ReleaseVoice();

    VoiceFactory mFactory;
    std::unique_ptr<ISpeechVoice> mVoice;
    std::map<NString, NString> mSubstitutions;
};
