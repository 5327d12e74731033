// The navigation panel mid-route in a real window under an X server, with
// the espeak-ng voice writing what it says into a sound file instead of the
// sound card. Runs only when started by the Xvfb test; the grab and the
// sound are kept in the screenshot folder.
#include "../../Application/NavigationTestSupport.h"
#include "CCheckBox.h"
#include "CESpeakVoice.h"
#include "CFeatureLibrary.h"
#include "CLocationServer.h"
#include "CMapView.h"
#include "CPanelNavigate.h"
#include "CViewNavigateTurn.h"
#include "CWidgetNavigateShelf.h"
#include "NFile.h"

#include <QTest>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
// Appends the synthesised samples of every text to one WAV file.
struct FileVoice : ISpeechVoice
{
    // Nothing is opened here; the path is used when the voice is destroyed.
    explicit FileVoice(std::string p) : path(std::move(p)) {}
    // The file is written on destruction, so it holds what was spoken during the voice's whole
    // life and appears only once its owner lets it go.
    ~FileVoice() override
    {
        std::ofstream out(path, std::ios::binary);
        // Integers go out as they lie in memory, which gives WAV's little-endian fields as long as
        // the host is little-endian too.
        auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        // Two bytes a sample: one second, 22050 samples, makes 44100 bytes.
        const uint32_t bytes = uint32_t(samples.size() * 2);
        out.write("RIFF", 4);
        // The RIFF size counts what follows this field: 4 bytes of "WAVE", 8 + 16 of the format
        // chunk, 8 of the data chunk's head, then the samples. 44100 bytes of sound give 44136.
        put32(36 + bytes);
        out.write("WAVEfmt ", 8);
        put32(16);
        // Uncompressed PCM, one channel, 22050 samples and 44100 bytes a second, 2 bytes a frame,
        // 16 bits a sample. The header only states the rate; samples made at another one would
        // play at the wrong speed.
        put16(1);
        put16(1);
        put32(22050);
        put32(22050 * 2);
        put16(2);
        put16(16);
        out.write("data", 4);
        put32(bytes);
        out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(bytes));
    }
    NStatus Speak(const NString& text) override
    {
        // Synthesis without sound still records the text but returns an error, which is why the
        // test checks both the texts and the samples.
        const std::vector<int16_t> spoken = CESpeakVoice::Synthesize(text);
        samples.insert(samples.end(), spoken.begin(), spoken.end());
        texts.push_back(Text(text));
        return spoken.empty() ? kNErrParam : kNoErr;
    }
    // Speak has stored its samples by the time it returns, so there is no speech under way to
    // report or to stop.
    bool IsSpeaking() override { return false; }
    void Stop() override {}

    std::string path;
    std::vector<int16_t> samples;
    std::vector<std::string> texts;
};
} // namespace

TEST(CPanelNavigateScreenshot, GuidanceMidRoute)
{
    if (getenv("TW_XVFB") == nullptr)
        GTEST_SKIP() << "runs under the Xvfb test";
    const char* dir = getenv("TW_SCREENSHOT_DIR");
    const std::string folderPath = dir != nullptr ? dir : ".";

    AppTestFolder test;
    TempFolder folder;
    NPreferences::Get()->SetValue(kNavigatorSpeechPreference, NVariant(true));
    CFeatureLibrary library;
    ASSERT_EQ(library.Open(NFile(NString((folder / "Library.db3").c_str()))), kNoErr);
    CLocationServer server(nullptr, false);
    // Borrowed from the panel's voice and valid only inside the block below. It stays null if the
    // factory is never called, which the assertion after the drive catches.
    FileVoice* voice = nullptr;
    {
        // The block ends the panel before the devices are removed and the library is closed, as
        // the panel was given pointers to both.
        CPanelNavigate panel(nullptr, &library, &server,
                             [&]
                             {
                                 auto made =
                                     std::make_unique<FileVoice>(folderPath + "/NavigatePanelSpeech.wav");
                                 // Taken before the move, which leaves the local pointer empty.
                                 voice = made.get();
                                 return std::unique_ptr<ISpeechVoice>(std::move(made));
                             });
        NDictionary properties;
        properties.SetValue(kDeviceNameKey, NVariant(NString("Car")));
        auto* device = new CLocationDevice(nullptr, properties);
        device->GetBeacon()->SetLocation(PositionFix(kA));
        server.AddDevice(device);
        CFeatureRoute* route = MakeRoute(ThreeLinks()).release();
        route->SetName("To the harbour");
        library.AddFeatures({route});

        panel.resize(1000, 640);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        panel.GetMapView()->SetZoom(15);
        panel.GetShelf()->GetKeepVisible()->click();
        // The navigator reads its time from this variable, so a step is exactly one second however
        // fast the test runs.
        double now = 0.0;
        panel.GetNavigator()->SetClock([&] { return now; });
        panel.NavigateTo(route);
        ASSERT_TRUE(panel.GetNavigator()->IsNavigating());

        // Drive 70 % along Main St, a tick a second.
        for (int i = 0; i <= 14; ++i)
        {
            // Time, then position, then tick, so that a tick sees the new fix at the new time. The
            // last step, i = 14, stands at 0.05 * 14 = 0.7 of the way.
            now += 1.0;
            device->GetBeacon()->SetLocation(PositionFix(Between(kA, kB, 0.05 * i)));
            panel.GetNavigator()->Tick();
        }
        EXPECT_EQ(panel.GetNavigator()->GetStatus().state, kNavigationInstruction);
        EXPECT_TRUE(panel.GetTurnView()->IsVisible());
        // Lets the event loop paint the last state before the grab.
        QTest::qWait(300);
        const QImage shot = panel.grab().toImage();
        EXPECT_TRUE(shot.save(QString::fromStdString(folderPath + "/NavigatePanelXvfb.png")));
        ASSERT_NE(voice, nullptr);
        EXPECT_FALSE(voice->texts.empty());
        EXPECT_FALSE(voice->samples.empty());
        // Guidance ends while the clock variable still exists.
        panel.GetNavigator()->Stop();
    }
    for (CLocationDevice* device : server.GetDevices())
        server.RemoveDevice(device);
    library.Close();
}
