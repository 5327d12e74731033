// The speech voice over espeak-ng, playing through the sound device. Text is
// handed over as UTF-8 without SSML, so markup in map names is spoken as
// written, never interpreted.
#pragma once

#include "ISpeechVoice.h"

#include <cstdint>
#include <memory>
#include <vector>

class CESpeakVoice : public ISpeechVoice
{
public:
    // Null when espeak-ng cannot start (no voice data, no sound output).
    static std::unique_ptr<CESpeakVoice> Create();

    NStatus Speak(const NString& text) override;
    bool IsSpeaking() override;
    void Stop() override;

    // Synthesises the text into 16-bit samples without a sound device (the
    // engine is started in its synchronous mode for this).
    static std::vector<int16_t> Synthesize(const NString& text);

private:
    CESpeakVoice() = default;
};
