/*
 * Checks how CTextSpeaker prepares text and drives a voice, using a fake voice that logs its
 * calls, and then that CESpeakVoice yields audible samples. The speaker gets its voice from a
 * factory function, which may return null, and the order of log entries shows whether an old
 * utterance is stopped before a new one starts.
 */
#include "CESpeakVoice.h"
#include "CTextSpeaker.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct FakeVoice : ISpeechVoice
{
    // The log belongs to the test and must outlive the voice.
    std::vector<std::string>* log;
    bool stuck = false; // keeps saying it speaks
    bool speaking = false;

    explicit FakeVoice(std::vector<std::string>* l) : log(l) {}
    NStatus Speak(const NString& text) override
    {
        log->push_back("speak:" + Text(text));
        speaking = true;
        return kNoErr;
    }
    bool IsSpeaking() override { return speaking; }
    void Stop() override
    {
        log->push_back("stop");
        // A stuck voice goes on reporting speech after Stop, which makes the speaker use up its
        // attempts.
        speaking = stuck;
    }
};
} // namespace

TEST(CTextSpeaker, Substitutions)
{
    CTextSpeaker speaker([] { return std::unique_ptr<ISpeechVoice>(); });
    speaker.SetSubstitutions({{"St", "Street"}, {"<b>", "bold"}});
    // Spoken text gains a leading space, and a substitution applies to a whole word between
    // spaces: "St" becomes "Street", but "St." with its full stop stays.
    struct Case
    {
        const char* text;
        const char* spoken;
    } cases[] = {{"Turn left onto Main St", " Turn left onto Main Street"},
                 {"Main St.", " Main St."},
                 {"a  b", " a  b"},
                 {"", " "},
                 {"<b>", " bold"}};
    for (const Case& c : cases)
        EXPECT_EQ(Text(speaker.GetSpokenText(c.text)), c.spoken) << c.text;
    EXPECT_EQ(speaker.GetSubstitutions().size(), 2u);
    // Without a voice everything returns quietly.
    speaker.Speak("x");
    EXPECT_FALSE(speaker.IsSpeaking());
    speaker.StopSpeaking();
}

TEST(CTextSpeaker, StopsBeforeSpeaking)
{
    std::vector<std::string> log;
    FakeVoice* voice = nullptr;
    int made = 0;
    CTextSpeaker speaker(
        [&]
        {
            made++;
            auto v = std::make_unique<FakeVoice>(&log);
            // The speaker takes ownership below; this raw pointer only lets the test change the
            // voice later.
            voice = v.get();
            return std::unique_ptr<ISpeechVoice>(std::move(v));
        });
    speaker.Speak("one");
    EXPECT_TRUE(speaker.IsSpeaking());
    speaker.Speak("two");
    EXPECT_EQ(log, (std::vector<std::string>{"speak: one", "stop", "speak: two"}));
    EXPECT_EQ(made, 1);

    // A voice that never stops is asked a bounded number of times.
    voice->stuck = true;
    log.clear();
    speaker.Speak("three");
    // One entry for each attempt to stop, plus the final speak.
    EXPECT_EQ(log.size(), size_t(CTextSpeaker::kStopAttempts) + 1);
    EXPECT_EQ(log.back(), "speak: three");
}

TEST(CTextSpeaker, ESpeakSynthesisesAudio)
{
    std::vector<int16_t> samples = CESpeakVoice::Synthesize("Turn left onto <b>Main</b> Street");
    if (samples.empty())
        GTEST_SKIP() << "espeak-ng has no voice data here";
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(samples.size(), 10000u);
    EXPECT_GT(peak, 1000);
}
