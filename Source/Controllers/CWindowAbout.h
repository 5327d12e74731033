// The about window: a fixed-size window with the background picture, the
// version and legal notice over it, and a bar with a button that opens the
// product's home page and one that opens the licence notices. There is one
// at a time; it deletes itself when closed.
#pragma once

#include "CWindow.h"
#include "NSingleton.h"
#include "NString.h"

#include <QUrl>

#include <functional>

class CLabel;
class CPushButton;

// The version shown (the one the crash reporter is given).
inline constexpr const char* kAboutVersion = "3.5";
// The holder of the product's rights, shown in the information text.
inline constexpr const char* kAboutLegalNotice = "© 2007–2027 the authors";

class CWindowAbout : public CWindow, public NSingleton
{
    Q_OBJECT

public:
    // Opens a link with the system; true when it could.
    using LinkOpener = std::function<bool(const QUrl& url)>;
    // Asks the user whether to open a link of an unusual scheme.
    using LinkConfirmer = std::function<bool(const QUrl& url)>;

    // The one window, made on first use.
    static CWindowAbout* Get();

    CWindowAbout();
    ~CWindowAbout() override;

    // The header text: "AboutAppHeader" with the version, then "-p".
    static NString MakeHeaderText();
    // "AboutAppInfo" with the legal notice; the first " Tarnwick" breaks
    // the line before the product name.
    static NString MakeInfoText(const NString& format, const NString& notice);
    // The licences file inside the bundle's resources; invalid for a path
    // that is absolute, climbs out with "..", or names no file.
    static NFile GetLicencesFile(const NString& path);

    // Opens http, https and mailto links (and local files) at once; any
    // other scheme only when the user agrees. True when opened.
    static bool OpenLink(const QUrl& url);
    // Empty handlers restore the defaults.
    static void SetLinkOpener(const LinkOpener& opener);
    static void SetLinkConfirmer(const LinkConfirmer& confirmer);

    CLabel* GetHeaderLabel() const { return mHeader; }
    CLabel* GetInfoLabel() const { return mInfo; }
    CLabel* GetPictureLabel() const { return mPicture; }
    CPushButton* GetHomeButton() const { return mHome; }
    CPushButton* GetLicencesButton() const { return mLicences; }

public slots:
    void CommandHome();
    void CommandLicences();

private:
    CLabel* mHeader = nullptr;
    CLabel* mInfo = nullptr;
    CLabel* mPicture = nullptr;
    CPushButton* mHome = nullptr;
    CPushButton* mLicences = nullptr;
};
