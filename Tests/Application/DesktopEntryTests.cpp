/*
 * Reads the desktop entry from the test resources, checks its MimeType and Exec values as plain
 * text, then hands a filled-in copy to desktop-file-validate. The text checks come first because
 * they need no outside tool: they have already run when a missing validator makes the test skip.
 */
#include "NFileUtilities.h"
#include "RendererGeometry.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// The desktop entry that make install-desktop installs: the file types and
// the link scheme it claims, and the desktop's own validator's verdict.
TEST(DesktopEntryTest, ClaimsTheExchangeFormatsAndTheLinkSchemeAndValidates)
{
    const NFile entry = GetResourceFile("tarnwick", "desktop", "Desktop");
    ASSERT_TRUE(entry.IsFile());
    const QString text = QString::fromUtf8(NFileUtilities::GetFileString(entry).GetUTF8());

    QStringList mimeTypes;
    QString exec;
    for (const QString& line : text.split('\n'))
    {
        // mid(9) drops the nine characters of "MimeType=", and SkipEmptyParts drops the empty
        // piece after a closing semicolon.
        if (line.startsWith("MimeType="))
            mimeTypes = line.mid(9).split(';', Qt::SkipEmptyParts);
        if (line.startsWith("Exec="))
            exec = line.mid(5);
    }
    for (const char* type : {"application/gpx+xml", "application/vnd.google-earth.kml+xml",
                             "application/vnd.google-earth.kmz", "x-scheme-handler/twik"})
        EXPECT_TRUE(mimeTypes.contains(type)) << type;
    EXPECT_TRUE(exec.endsWith(" %U")) << "files and links arrive as arguments";

    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    TempFolder folder;
    const NFile installed = folder.File("tarnwick.desktop");
    QString filled = text;
    // The path put in for the placeholder contains a space, so the validator is given the harder
    // case, a program path that needs quoting.
    filled.replace("@TARNWICK@", "/opt/Tarnwick Maps/tarnwick");
    ASSERT_EQ(NFileUtilities::SetFileString(installed, NString(filled.toUtf8().constData())), kNoErr);
    QProcess process;
    process.start(validator, {QString::fromUtf8(installed.GetPath().GetUTF8())});
    // False on a timeout or a failed start, so the exit code is only read from a finished process.
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString()
                                     << process.readAllStandardError().toStdString();
}
