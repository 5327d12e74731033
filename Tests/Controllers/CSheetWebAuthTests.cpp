// The credentials sheet: which addresses may be offered credentials, what the
// sheet shows of the site and its realm, and what OK and Cancel leave in the
// authenticator.
#include "CSheetWebAuth.h"

#include "AppTestSupport.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "QtConversions.h"

#include <QAuthenticator>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{
class CSheetWebAuthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(500, 400);
        authenticator.setRealm("<b>Members</b> of the store");
    }

    std::string Info() const { return ToNString(sheet->GetInfoLabel()->text()).GetUTF8(); }

    QApplication& application = GetTestApplication();
    QWidget host;
    QAuthenticator authenticator;
    CSheetWebAuth* sheet = new CSheetWebAuth(&host);
};
} // namespace

TEST_F(CSheetWebAuthTest, OffersCredentialsOnlyToHTTPSSites)
{
    const struct
    {
        const char* url;
        bool offered;
        const char* site;
    } cases[] = {
        {"https://store.example/members/page.html?id=4#top", true, "https://store.example"},
        {"https://ann:pw@store.example:8443/a", true, "https://store.example:8443"},
        {"http://store.example/members", false, "http://store.example"},
        {"ftp://store.example/", false, "ftp://store.example"},
        {"https:///no-host", false, ""},
        {"twik://view", false, "twik://view"},
    };
    for (const auto& c : cases)
    {
        const QUrl url(QString::fromUtf8(c.url));
        EXPECT_EQ(CSheetWebAuth::CanOfferCredentials(url), c.offered) << c.url;
        if (c.offered)
        {
            EXPECT_EQ(std::string(CSheetWebAuth::GetSiteText(url).GetUTF8()), c.site) << c.url;
        }
    }

    // A refused address shows nothing and leaves the authenticator alone.
    EXPECT_FALSE(sheet->BeginSheet(&authenticator, QUrl("http://store.example/members")));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(authenticator.isNull());
    EXPECT_TRUE(authenticator.user().isEmpty());
}

// The site is named by scheme and host, not by the full address; the realm
// keeps its markup as text; OK with empty fields hands over empty texts; the
// fields are empty again for the next challenge, and Cancel cancels it.
TEST_F(CSheetWebAuthTest, ShowsTheSiteAndRealmAndHandsOverWhatWasTyped)
{
    ASSERT_TRUE(sheet->BeginSheet(&authenticator, QUrl("https://store.example/members/list?key=9")));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->size(), QSize(400, 200));
    EXPECT_NE(Info().find("https://store.example"), std::string::npos) << Info();
    EXPECT_EQ(Info().find("members"), std::string::npos) << Info();
    EXPECT_EQ(Info().find("key=9"), std::string::npos) << Info();
    EXPECT_EQ(sheet->GetRealmLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(sheet->GetInfoLabel()->textFormat(), Qt::PlainText);
    EXPECT_NE(sheet->GetRealmLabel()->text().indexOf("<b>Members</b> of the store"), -1);
    EXPECT_EQ(sheet->GetPasswordField()->echoMode(), QLineEdit::Password);

    sheet->accept();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(authenticator.isNull());
    EXPECT_TRUE(authenticator.user().isEmpty());
    EXPECT_TRUE(authenticator.password().isEmpty());

    // A second challenge after a wrong password: fresh fields, typed values
    // handed over and gone from the sheet.
    ASSERT_TRUE(sheet->BeginSheet(&authenticator, QUrl("https://store.example/members")));
    EXPECT_TRUE(sheet->GetNameField()->IsEmpty());
    EXPECT_TRUE(sheet->GetPasswordField()->IsEmpty());
    QTest::keyClicks(sheet->GetNameField(), "ann");
    QTest::keyClicks(sheet->GetPasswordField(), "s3cret word");
    sheet->accept();
    EXPECT_EQ(authenticator.user(), "ann");
    EXPECT_EQ(authenticator.password(), "s3cret word");
    EXPECT_TRUE(sheet->GetNameField()->IsEmpty());
    EXPECT_TRUE(sheet->GetPasswordField()->IsEmpty());

    QAuthenticator third;
    third.setRealm("Store");
    ASSERT_TRUE(sheet->BeginSheet(&third, QUrl("https://store.example/")));
    QTest::keyClicks(sheet->GetPasswordField(), "typed then cancelled");
    sheet->reject();
    EXPECT_TRUE(third.isNull());
    EXPECT_TRUE(sheet->GetPasswordField()->IsEmpty());
}
