#include "CApplication.h"

#include "NBundle.h"
#include "QtTestApplication.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(CApplication, ImageListKindFollowsTheLargerSide)
{
    struct Case
    {
        QSize size;
        int32_t kind;
    };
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
    ASSERT_TRUE(large.save(folder.filePath("Contents/Resources/ApplicationIcon256.png")));
    NBundle::SetMainBundleFolder(NFile(NString(folder.path().toUtf8().constData())));

    auto* application = CApplication::Get();
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application->GetApplicationIcon(QSize(256, 256)).size(), QSize(256, 256));
    EXPECT_EQ(application->GetApplicationIcon(QSize(100, 100)).size(), QSize(100, 100));
    // Wider than asked but not taller: left as it is.
    EXPECT_EQ(application->GetApplicationIcon(QSize(200, 300)).size(), QSize(256, 256));
    // No image of the small list's size in the bundle.
    EXPECT_TRUE(application->GetApplicationIcon(QSize(16, 16)).isNull());

    NBundle::SetMainBundleFolder(NFile());
}

TEST(CApplication, RandomSeedWrapsWithoutOverflow)
{
    struct Case
    {
        double seconds;
        uint32_t seed;
    };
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
    application->SetKeyStateFunction([&held]() { return held; });
    held = Qt::ShiftModifier | Qt::MetaModifier | Qt::KeypadModifier;
    EXPECT_EQ(application->GetKeyboardModifiers(), Qt::ShiftModifier);
    held = Qt::ControlModifier | Qt::AltModifier;
    EXPECT_EQ(application->GetKeyboardModifiers(), Qt::ControlModifier | Qt::AltModifier);
    application->SetKeyStateFunction(CApplication::KeyStateFunction());

    EXPECT_EQ(application->GetTaskbarList(), nullptr);
}
