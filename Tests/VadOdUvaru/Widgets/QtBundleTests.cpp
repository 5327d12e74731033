/*
 * Checks that captions and images are found in a bundle laid out on disk. The fixture builds a
 * temporary folder tree and makes it the process-wide main bundle, each test writes its files
 * there, and the lookups then read them back.
 */
#include "QtBundle.h"

#include "NBundle.h"
#include "QtTestApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A bundle folder of the test's own, the main bundle while it lives.
class QtBundleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetTestApplication();
        ASSERT_TRUE(folder.isValid());
        // Opening a file for writing does not create its folders, so they must exist before Write
        // is called.
        ASSERT_TRUE(QDir(folder.path()).mkpath("Contents/Resources/en.lproj"));
        ASSERT_TRUE(QDir(folder.path()).mkpath("Contents/Resources/Pictures"));
        NBundle::SetMainBundleFolder(NFile(NString(folder.path().toUtf8().constData())));
    }

    // The main bundle is shared by the process and would otherwise still name the temporary folder
    // after it is deleted.
    void TearDown() override { NBundle::SetMainBundleFolder(NFile()); }

    void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(folder.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir folder;
};

TEST_F(QtBundleTest, CaptionsComeComposedFromTheirTable)
{
    // The value is stored as e followed by the combining acute U+0301 and must come back as the
    // single character U+00E9.
    Write("Contents/Resources/en.lproj/Widgets.strings", "Cafe = \"Cafe\xCC\x81\";\n");
    EXPECT_EQ(GetBundleQString("Cafe", "", "Widgets"), QString::fromUtf8("Caf\xC3\xA9"));
    EXPECT_EQ(GetBundleQString("Missing", "Fallback", "Widgets"), "Fallback");
}

TEST_F(QtBundleTest, ImagesLoadFromTheirFolderAndMissingOnesAreNull)
{
    QImage image(5, 7, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(folder.filePath("Contents/Resources/Pictures/Blue.png")));
    // This file exists but cannot be decoded, a different failure from the absent one below.
    Write("Contents/Resources/Pictures/Broken.png", "not a picture");

    EXPECT_EQ(LoadBundleImage("Blue", "png", "Pictures").size(), QSize(5, 7));
    // Without the folder argument the picture in Pictures must not be found.
    EXPECT_TRUE(LoadBundleImage("Blue", "png").isNull());
    EXPECT_TRUE(LoadBundleImage("Absent", "png", "Pictures").isNull());
    EXPECT_TRUE(LoadBundleImage("Broken", "png", "Pictures").isNull());
}
