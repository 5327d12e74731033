// The licence sheet offscreen: its answer from the keyboard and the
// buttons, its links, its style sheet and the files its page may read.
#include "CSheetAssetEULA.h"

#include "AppTestSupport.h"
#include "CLocalTextBrowser.h"
#include "QtConversions.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// A licence folder as the installer writes it: the page and its style sheet.
void WriteLicence(const TempFolder& folder)
{
    folder.Write("licence/EULA.html",
                 "<html><head><link rel=\"stylesheet\" href=\"html/tarnwick.css\"></head><body>"
                 "<p class=\"terms\">Terms of use</p>"
                 "<p><a href=\"https://maps.example.invalid/terms\">Full terms</a></p>"
                 "<p><img src=\"html/logo.png\"><img src=\"../secret.png\"><img src=\"/dev/zero\"></p>"
                 "</body></html>");
    folder.Write("licence/html/tarnwick.css", ".terms { color: #2a6f2a; }");
    folder.Write("licence/html/logo.png", "not really a picture");
    folder.Write("secret.png", "outside the licence folder");
}

// Runs the sheet modally, pressing the key or clicking the button once it
// is shown; the dialog's result.
int RunAndAnswer(CSheetAssetEULA& sheet, const NFile& file, const std::function<void()>& answer)
{
    QTimer::singleShot(0, &sheet, answer);
    sheet.Show(file);
    return sheet.exec();
}
} // namespace

TEST(CSheetAssetEULA, EnterDeclinesAndAgreeAccepts)
{
    AppTestFolder test;
    WriteLicence(test.Folder());
    const NFile file = test.Folder().File("licence/EULA.html");

    CSheetAssetEULA sheet;
    EXPECT_EQ(sheet.size(), QSize(600, 400));
    EXPECT_EQ(ToNString(sheet.windowTitle()), CAppShell::GetString("EULATitle"));
    EXPECT_TRUE(sheet.GetDisagreeButton()->isDefault());
    EXPECT_FALSE(sheet.GetAgreeButton()->isDefault());
    EXPECT_FALSE(sheet.GetAgreeButton()->autoDefault());
    EXPECT_EQ(sheet.GetWebView()->contextMenuPolicy(), Qt::NoContextMenu);

    struct Case
    {
        const char* name;
        std::function<void()> answer;
        int result;
    } cases[] = {
        {"Return", [&] { QTest::keyClick(&sheet, Qt::Key_Return); }, QDialog::Rejected},
        {"Enter on Agree",
         [&]
         {
             sheet.GetAgreeButton()->setFocus();
             QTest::keyClick(sheet.GetAgreeButton(), Qt::Key_Enter);
         },
         QDialog::Rejected},
        {"Agree", [&] { sheet.GetAgreeButton()->click(); }, QDialog::Accepted},
        {"Escape", [&] { QTest::keyClick(&sheet, Qt::Key_Escape); }, QDialog::Rejected},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunAndAnswer(sheet, file, c.answer), c.result) << c.name;
}

// The page reads its style sheet beside it and nothing from outside its
// folder; a clicked link opens outside only for the web and mail schemes,
// and the page stays.
TEST(CSheetAssetEULA, StyledPageConfinedAndLinksOpenOnlyOutsideSchemes)
{
    AppTestFolder test;
    WriteLicence(test.Folder());
    std::vector<std::string> opened;
    CSheetAssetEULA::SetLinkOpener(
        [&](const QUrl& url)
        {
            opened.push_back(url.toString().toStdString());
            return true;
        });

    CSheetAssetEULA sheet;
    sheet.Show(test.Folder().File("licence/EULA.html"));
    CLocalTextBrowser* view = sheet.GetWebView();
    QTextDocument* page = view->document();
    ASSERT_TRUE(page->toPlainText().contains("Terms of use"));
    const QTextCursor terms = page->find("Terms of use");
    ASSERT_FALSE(terms.isNull());
    EXPECT_EQ(terms.charFormat().foreground().color(), QColor("#2a6f2a"));
    if (const char* folder = getenv("TW_SCREENSHOT_DIR"))
        sheet.grab().save(QString::fromUtf8(folder) + "/LicenceSheet.png");

    // Resources: only files inside the page's folder.
    EXPECT_EQ(page->resource(QTextDocument::ImageResource, QUrl("html/logo.png")).toByteArray(),
              "not really a picture");
    for (const char* name : {"../secret.png", "/dev/zero", "html/../../secret.png"})
        EXPECT_TRUE(page->resource(QTextDocument::ImageResource, QUrl(name)).toByteArray().isEmpty()) << name;

    // A real click on the page's link.
    const QUrl source = view->source();
    const QTextCursor link = page->find("Full terms");
    ASSERT_FALSE(link.isNull());
    sheet.adjustSize();
    view->resize(560, 300);
    QTextCursor inside(link);
    inside.setPosition(link.selectionStart() + 2);
    const QPoint at = view->cursorRect(inside).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(opened, std::vector<std::string>{"https://maps.example.invalid/terms"});
    EXPECT_EQ(view->source(), source);
    EXPECT_TRUE(view->document()->toPlainText().contains("Terms of use"));

    struct Case
    {
        const char* url;
        bool opens;
    } cases[] = {{"http://example.invalid/a", true},
                 {"mailto:maps@example.invalid", true},
                 {"HTTPS://example.invalid/b", true},
                 {"file:///etc/passwd", false},
                 {"twik://view?&lat=1&lon=2&zoom=3", false},
                 {"javascript:alert(1)", false},
                 {"ftp://example.invalid/c", false},
                 {"other.html", false},
                 {"https:///no-host", false},
                 {"#top", false}};
    for (const Case& c : cases)
    {
        opened.clear();
        sheet.LinkClicked(QUrl(c.url));
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
        EXPECT_EQ(view->source(), source) << c.url;
    }
    CSheetAssetEULA::SetLinkOpener({});
}
