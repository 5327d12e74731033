/*
 * Turns a text into its spoken form and passes it to a voice obtained from a factory. Speak
 * substitutes words, makes sure a voice exists, silences it and then starts the new text.
 */
#include "CTextSpeaker.h"

#include "CESpeakVoice.h"

// The lambda defers CESpeakVoice::Create, so constructing a speaker does not start the speech
// engine.
CTextSpeaker::CTextSpeaker()
    : CTextSpeaker([] { return std::unique_ptr<ISpeechVoice>(CESpeakVoice::Create()); })
{
}

CTextSpeaker::CTextSpeaker(const VoiceFactory& factory) : mFactory(factory) {}

CTextSpeaker::~CTextSpeaker() { ReleaseVoice(); }

std::map<NString, NString> CTextSpeaker::GetSubstitutions() const { return mSubstitutions; }

void CTextSpeaker::SetSubstitutions(const std::map<NString, NString>& substitutions)
{
    mSubstitutions = substitutions;
}

NString CTextSpeaker::GetSpokenText(const NString& text) const
{
    NString result;
    // With "b" mapped to "c", the text "a b" becomes " a c". A replacement is not looked up again.
    for (const NString& piece : text.Split(" "))
    {
        result += " ";
        auto it = mSubstitutions.find(piece);
        result += it != mSubstitutions.end() ? it->second : piece;
    }
    return result;
}

void CTextSpeaker::Speak(const NString& text)
{
    NString spoken = GetSpokenText(text);
    CreateVoice();
    StopSpeaking();
    SpeakNow(spoken);
}

bool CTextSpeaker::IsSpeaking() { return mVoice && mVoice->IsSpeaking(); }

void CTextSpeaker::StopSpeaking()
{
    // A voice that keeps saying it speaks is asked a few times only, so the
    // caller is never held up.
    for (int attempt = 0; attempt < kStopAttempts && IsSpeaking(); attempt++)
        mVoice->Stop();
}

void CTextSpeaker::CreateVoice()
{
    // A factory that answered null is asked again on the next Speak.
    if (!mVoice && mFactory)
        mVoice = mFactory();
}

void CTextSpeaker::SpeakNow(const NString& text)
{
    if (mVoice)
        mVoice->Speak(text);
}

void CTextSpeaker::ReleaseVoice() { mVoice.reset(); }
