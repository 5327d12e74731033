/*
 * Drives espeak-ng, whose engine is one per process, behind a single lock and a record of the
 * output mode it runs in. Each entry point takes the lock first; Create, Speak and Synthesize then
 * have StartEngine switch to the mode they need, so playback and synthesis to memory can
 * alternate.
 */
#include "CESpeakVoice.h"

#include <espeak-ng/speak_lib.h>

#include <cstring>
#include <mutex>

namespace
{
std::mutex sEngineLock;
// Holds -1 while no engine runs. Read and written only with sEngineLock held.
int sEngineMode = -1; // the espeak_AUDIO_OUTPUT the engine was started with

// Changing the mode means a full shutdown and restart. The caller must hold sEngineLock.
bool StartEngine(espeak_AUDIO_OUTPUT mode)
{
    if (sEngineMode == int(mode))
        return true;
    if (sEngineMode != -1)
        espeak_Terminate();
    // Cleared before the start, so that after a failure the next call tries again without
    // terminating an engine that is not running.
    sEngineMode = -1;
    // On success espeak_Initialize answers the sample rate, so zero or less means failure.
    if (espeak_Initialize(mode, 0, nullptr, 0) <= 0)
        return false;
    sEngineMode = int(mode);
    return true;
}

int CollectSamples(short* samples, int count, espeak_EVENT* events)
{
    // The vector is the user data that Synthesize gave to Synth.
    auto* out = static_cast<std::vector<int16_t>*>(events->user_data);
    if (samples != nullptr && count > 0)
        out->insert(out->end(), samples, samples + count);
    return 0;
}

NStatus Synth(const NString& text, void* userData)
{
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    // No espeakSSML and no espeakPHONEMES: the text is plain.
    espeak_ERROR error =
        espeak_Synth(bytes, size + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, userData);
    return error == EE_OK ? kNoErr : kNErrBusy;
}
} // namespace

std::unique_ptr<CESpeakVoice> CESpeakVoice::Create()
{
    std::lock_guard<std::mutex> lock(sEngineLock);
    if (!StartEngine(AUDIO_OUTPUT_PLAYBACK))
        return nullptr;
    return std::unique_ptr<CESpeakVoice>(new CESpeakVoice());
}

NStatus CESpeakVoice::Speak(const NString& text)
{
    std::lock_guard<std::mutex> lock(sEngineLock);
    if (!StartEngine(AUDIO_OUTPUT_PLAYBACK))
        return kNErrNotSupported;
    // Cancelling first drops queued speech, so the new text is not appended to it.
    espeak_Cancel();
    return Synth(text, nullptr);
}

bool CESpeakVoice::IsSpeaking()
{
    std::lock_guard<std::mutex> lock(sEngineLock);
    // After Synthesize the engine is in synchronous mode, and this answers false without asking
    // it.
    return sEngineMode == int(AUDIO_OUTPUT_PLAYBACK) && espeak_IsPlaying() != 0;
}

void CESpeakVoice::Stop()
{
    std::lock_guard<std::mutex> lock(sEngineLock);
    if (sEngineMode != -1)
        espeak_Cancel();
}

std::vector<int16_t> CESpeakVoice::Synthesize(const NString& text)
{
    std::vector<int16_t> samples;
    std::lock_guard<std::mutex> lock(sEngineLock);
    if (!StartEngine(AUDIO_OUTPUT_SYNCHRONOUS))
        return samples;
    espeak_SetSynthCallback(CollectSamples);
    Synth(text, &samples);
    // The callback writes into the local vector, so synthesis has to be over before it is
    // returned.
    espeak_Synchronize();
    return samples;
}
