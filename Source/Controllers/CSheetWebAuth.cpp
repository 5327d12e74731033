/*
 * Asks for a name and password for an https site and writes them into the authenticator the caller
 * passed. BeginSheet keeps a pointer to it, so the object must live until accept has filled it or
 * reject has emptied it; both then drop the pointer. The fields are cleared before the sheet
 * appears, after either answer and on destruction, so no typed password stays in them.
 */
#include "CSheetWebAuth.h"

#include "CAppShell.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "QtConversions.h"

#include <QAuthenticator>
#include <QDialogButtonBox>
#include <QGridLayout>

namespace
{
constexpr int kSheetWidth = 400;
constexpr int kSheetHeight = 200;

CLabel* MakeTextLabel(QWidget* parent)
{
    auto* label = new CLabel(parent);
    // Server text never becomes markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}
} // namespace

CSheetWebAuth::CSheetWebAuth(QWidget* parent)
    : CSheet(parent), mInfo(MakeTextLabel(this)), mRealm(MakeTextLabel(this)), mName(new CLineEdit(this)),
      mPassword(new CLineEdit(this))
{
    setWindowTitle(ToQString(CAppShell::GetString("WebAuthTitle")));
    setFixedSize(kSheetWidth, kSheetHeight);

    CCanvasTextStyle realmStyle;
    realmStyle.fontKind = 4;
    realmStyle.alignHorizontal = kCCanvasAlignCenter;
    realmStyle.alignVertical = kCCanvasAlignCenter;
    realmStyle.truncation = kCCanvasTruncateNone;
    mRealm->SetFontStyle(realmStyle);
    mPassword->setEchoMode(QLineEdit::Password);

    auto* nameCaption = new CLabel(CAppShell::GetString("WebAuthName"), this);
    auto* passwordCaption = new CLabel(CAppShell::GetString("WebAuthPassword"), this);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(mInfo, 0, 0, 1, 2);
    grid->addWidget(mRealm, 1, 0, 1, 2);
    grid->addWidget(nameCaption, 2, 0);
    grid->addWidget(mName, 2, 1);
    grid->addWidget(passwordCaption, 3, 0);
    grid->addWidget(mPassword, 3, 1);
    grid->addWidget(buttons, 4, 0, 1, 2);

    connect(buttons, &QDialogButtonBox::accepted, this, &CSheetWebAuth::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSheetWebAuth::reject);
}

CSheetWebAuth::~CSheetWebAuth() { ClearFields(); }

bool CSheetWebAuth::CanOfferCredentials(const QUrl& url)
{
    // QUrl stores schemes in lower case, so a plain compare also covers an address typed with
    // HTTPS.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

NString CSheetWebAuth::GetSiteText(const QUrl& url)
{
    // What remains is the scheme, host and port, so a name or password inside the address is not
    // displayed.
    return ToNString(
        url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
            .toString());
}

bool CSheetWebAuth::BeginSheet(QAuthenticator* authenticator, const QUrl& url)
{
    // On false nothing has changed and the sheet is not shown.
    if (authenticator == nullptr || !CanOfferCredentials(url))
        return false;
    mAuthenticator = authenticator;
    NString info, realm;
    info.Format(CAppShell::GetString("WebAuthInfo"), GetSiteText(url));
    realm.Format(CAppShell::GetString("WebAuthRealm"), ToNString(authenticator->realm()));
    mInfo->SetText(info);
    mRealm->SetText(realm);
    ClearFields();
    CSheet::BeginSheet();
    mName->setFocus();
    return true;
}

void CSheetWebAuth::accept()
{
    if (mAuthenticator != nullptr)
    {
        // Copied before ClearFields, which would otherwise leave empty strings to hand over.
        mAuthenticator->setUser(mName->text());
        mAuthenticator->setPassword(mPassword->text());
    }
    // Without the pointer, a later accept or reject cannot write to an authenticator that may be
    // gone.
    mAuthenticator = nullptr;
    ClearFields();
    CSheet::accept();
}

void CSheetWebAuth::reject()
{
    // Cancelling overwrites the authenticator with an empty one, so nothing typed here is handed
    // over.
    if (mAuthenticator != nullptr)
        *mAuthenticator = QAuthenticator();
    mAuthenticator = nullptr;
    ClearFields();
    CSheet::reject();
}

void CSheetWebAuth::ClearFields()
{
    mName->clear();
    mPassword->clear();
}
