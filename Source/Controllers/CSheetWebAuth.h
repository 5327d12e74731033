// The sheet that asks for a name and password when a web page shown in the
// application answers with an authentication challenge. Credentials are
// offered only to https addresses; the sheet names the site by its scheme
// and host and shows the server's realm as plain text. It keeps nothing:
// the password exists only in its field until OK or Cancel and then only in
// the authenticator it fills, and is never written anywhere.
#pragma once

#include "CSheet.h"
#include "NString.h"

#include <QUrl>

class CLabel;
class CLineEdit;
class QAuthenticator;

class CSheetWebAuth : public CSheet
{
    Q_OBJECT

public:
    explicit CSheetWebAuth(QWidget* parent = nullptr);
    ~CSheetWebAuth() override;

    // True for the addresses that may be offered credentials: https with a
    // host.
    static bool CanOfferCredentials(const QUrl& url);
    // The site as shown: scheme, host and any port ("https://host:8443").
    static NString GetSiteText(const QUrl& url);

    // Fills the labels and shows the sheet window-modal with empty fields;
    // false, and nothing shown, for an address that may not be offered
    // credentials. The authenticator must stay valid until the sheet has
    // finished.
    bool BeginSheet(QAuthenticator* authenticator, const QUrl& url);

    CLabel* GetInfoLabel() const { return mInfo; }
    CLabel* GetRealmLabel() const { return mRealm; }
    CLineEdit* GetNameField() const { return mName; }
    CLineEdit* GetPasswordField() const { return mPassword; }

public slots:
    // The authenticator gets the name and password; the fields are cleared.
    void accept() override;
    // The challenge is cancelled (an empty authenticator sends nothing);
    // the fields are cleared.
    void reject() override;

private:
    void ClearFields();

    QAuthenticator* mAuthenticator = nullptr;
    CLabel* mInfo;
    CLabel* mRealm;
    CLineEdit* mName;
    CLineEdit* mPassword;
};
