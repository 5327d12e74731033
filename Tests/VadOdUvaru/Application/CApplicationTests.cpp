/*
 * Checks the application object's icon selection and scaling, random seeds, modifier keys,
 * readable image formats and the serving of main-thread calls from Qt's event loop. Tests that
 * need the application create it through GetTestApplication before using it, while the image list
 * kind and the seed come from static functions that need none. The bundle folder and the key state
 * function are shared by the whole process, so the tests that replace them put them back at the
 * end.
 */
#include "CApplication.h"

#include "NBundle.h"
#include "NThread.h"
#include "QtTestApplication.h"

#include <QBuffer>
#include <QTest>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <limits>

TEST(CApplication, ImageListKindFollowsTheLargerSide)
{
    struct Case
    {
        QSize size;
        int32_t kind;
    };
    // The larger side decides, and each limit belongs to the smaller kind: up to 16 is small, up
    // to 32 large, up to 48 extra large, and anything above is jumbo. So 17 x 4 is already large.
    const Case cases[] = {
        {QSize(16, 16), kImageListSmall},     {QSize(8, 16), kImageListSmall},
        {QSize(17, 4), kImageListLarge},      {QSize(32, 32), kImageListLarge},
        {QSize(2, 33), kImageListExtraLarge}, {QSize(48, 48), kImageListExtraLarge},
        {QSize(49, 10), kImageListJumbo},     {QSize(256, 256), kImageListJumbo},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CApplication::GetImageListKind(c.size), c.kind) << c.size.width() << "x" << c.size.height();
}

TEST(CApplication, IconIsScaledDownOnlyWhenWiderAndTaller)
{
    GetTestApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir resources(folder.path());
    ASSERT_TRUE(resources.mkpath("Contents/Resources"));
    QImage large(256, 256, QImage::Format_ARGB32);
    large.fill(Qt::darkGreen);
    // The only icon in the bundle. Requests for 100 x 100 and 200 x 300 are both of the jumbo kind
    // and so start from this image.
    ASSERT_TRUE(large.save(folder.filePath("Contents/Resources/ApplicationIcon256.png")));
    NBundle::SetMainBundleFolder(NFile(NString(folder.path().toUtf8().constData())));

    auto* application = CApplication::Get();
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application->GetApplicationIcon(QSize(256, 256)).size(), QSize(256, 256));
    // 256 exceeds 100 on both sides, so the icon is scaled down.
    EXPECT_EQ(application->GetApplicationIcon(QSize(100, 100)).size(), QSize(100, 100));
    // Wider than asked but not taller: left as it is.
    EXPECT_EQ(application->GetApplicationIcon(QSize(200, 300)).size(), QSize(256, 256));
    // No image of the small list's size in the bundle.
    EXPECT_TRUE(application->GetApplicationIcon(QSize(16, 16)).isNull());

    // Reset before the temporary folder is removed at the end of the test.
    NBundle::SetMainBundleFolder(NFile());
}

TEST(CApplication, RandomSeedWrapsWithoutOverflow)
{
    struct Case
    {
        double seconds;
        uint32_t seed;
    };
    // The seed is zero minus the whole seconds, modulo 2^32: 2.9 is cut to 2 and gives 4294967296
    // - 2 = 4294967294. Negative times and NaN give 0.
    const Case cases[] = {
        {0.0, 0u},          {1.0, 4294967295u},
        {2.9, 4294967294u}, {1.7e9, uint32_t(0u - 1700000000u)},
        {-5.0, 0u},         {std::numeric_limits<double>::quiet_NaN(), 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CApplication::GetRandomSeed(c.seconds), c.seed) << c.seconds;
    // Far beyond any integer: still defined.
    CApplication::GetRandomSeed(1e300);
}

TEST(CApplication, KeyboardModifiersKeepShiftControlAndAlt)
{
    GetTestApplication();
    auto* application = CApplication::Get();
    ASSERT_NE(application, nullptr);

    Qt::KeyboardModifiers held;
    // The function captures held by reference, so each assignment below changes what the next
    // query sees.
    application->SetKeyStateFunction([&held]() { return held; });
    // Meta and keypad are filtered out, leaving Shift alone.
    held = Qt::ShiftModifier | Qt::MetaModifier | Qt::KeypadModifier;
    EXPECT_EQ(application->GetKeyboardModifiers(), Qt::ShiftModifier);
    held = Qt::ControlModifier | Qt::AltModifier;
    EXPECT_EQ(application->GetKeyboardModifiers(), Qt::ControlModifier | Qt::AltModifier);
    // An empty function replaces the one above, which refers to a local variable and must not
    // outlive it.
    application->SetKeyStateFunction(CApplication::KeyStateFunction());

    EXPECT_EQ(application->GetTaskbarList(), nullptr);
}

TEST(CApplication, ReadsGifJpegSvgAndTiff)
{
    GetTestApplication();
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));

    // JPEG and TIFF written and read back by Qt's own plug-ins.
    for (const char* format : {"jpeg", "tiff"})
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Saving fails if the format's plug-in is absent. Only the size is compared afterwards,
        // since JPEG does not keep exact colours.
        ASSERT_TRUE(picture.save(&buffer, format)) << format;
        QImage read = QImage::fromData(bytes, format);
        EXPECT_EQ(read.size(), QSize(4, 3)) << format;
    }

    // A one-pixel GIF and a small SVG, which Qt reads but does not write.
    const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    // The length is passed explicitly because the data contains zero bytes, where a C string would
    // end.
    QImage readGif = QImage::fromData(QByteArray(reinterpret_cast<const char*>(gif), sizeof(gif)), "gif");
    ASSERT_EQ(readGif.size(), QSize(1, 1));
    EXPECT_EQ(readGif.pixelColor(0, 0), QColor(255, 0, 0));

    QByteArray svg("<svg xmlns='http://www.w3.org/2000/svg' width='8' height='6'>"
                   "<rect width='8' height='6' fill='#0000ff'/></svg>");
    QImage readSvg = QImage::fromData(svg, "svg");
    ASSERT_EQ(readSvg.size(), QSize(8, 6));
    // The rectangle fills the picture, and its centre is clear of any blending at the edges.
    EXPECT_EQ(readSvg.pixelColor(4, 3), QColor(0, 0, 255));
}

// Served from Qt's event loop, the framework's main-thread calls made by a
// worker run while only Qt's loop turns.
TEST(CApplication, QtsEventLoopServesWorkersMainThreadCalls)
{
    auto* application = qobject_cast<CApplication*>(&GetTestApplication());
    ASSERT_NE(application, nullptr);
    // Has to be in place before the worker asks for the main thread, as only Qt's loop turns
    // during the wait.
    application->ServeMainLoop();
    std::atomic<bool> ranOnMain{false}, done{false};
    std::thread worker(
        [&]
        {
            (void)NThread::InvokeMain([&] { ranOnMain = NThread::IsMainThread(); });
            // Set only once InvokeMain has returned.
            done = true;
        });
    // Turns Qt's loop while waiting. Joining straight away would block the main thread that the
    // worker's call needs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    // The worker uses local variables by reference, so it must end before they go out of scope.
    worker.join();
    EXPECT_TRUE(ranOnMain);
}
