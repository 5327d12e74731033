/*
 * Shows a licence document in a fixed-size sheet and lets the user agree or disagree, which ends
 * the dialog as accepted or rejected. The constructor builds the controls and wires their signals;
 * Show then loads the document, begins the sheet and puts the focus on the refusing button.
 * Clicked links come to LinkClicked, which opens web and mail links outside the sheet and scrolls
 * to anchors within the text.
 */
#include "CSheetAssetEULA.h"

#include "CAppShell.h"
#include "CLocalTextBrowser.h"
#include "QtConversions.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace
{
constexpr int kSheetWidth = 600;
constexpr int kSheetHeight = 400;
constexpr int kViewMaximumHeight = 328;
// The style sheet that the installer writes beside the licence.
constexpr const char* kStyleSheetPath = "html/tarnwick.css";

// One opener serves all sheets. It starts empty, which means the desktop's own handler is used.
CSheetAssetEULA::LinkOpener& Opener()
{
    static CSheetAssetEULA::LinkOpener opener;
    return opener;
}
} // namespace

CSheetAssetEULA::CSheetAssetEULA(QWidget* parent)
    : CSheet(parent), mWebView(nullptr), mButtonBox(nullptr), mAgree(nullptr), mDisagree(nullptr)
{
    setFixedSize(kSheetWidth, kSheetHeight);
    setWindowTitle(ToQString(CAppShell::GetString("EULATitle")));

    auto* content = new QWidget(this);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* sheetLayout = new QHBoxLayout(this);
    sheetLayout->addWidget(content);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* info = new QLabel(ToQString(CAppShell::GetString("EULAInfo")), content);
    // Plain text keeps Qt from reading markup characters in the string as rich text.
    info->setTextFormat(Qt::PlainText);
    info->setWordWrap(true);
    grid->addWidget(info, 0, 0);

    auto* frame = new QFrame(content);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QGridLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    mWebView = new CLocalTextBrowser(frame);
    mWebView->setMaximumHeight(kViewMaximumHeight);
    mWebView->setContextMenuPolicy(Qt::NoContextMenu);
    mWebView->setFrameShape(QFrame::NoFrame);
    frameLayout->addWidget(mWebView, 0, 0);
    grid->addWidget(frame, 1, 0);

    mButtonBox = new QDialogButtonBox(Qt::Horizontal, content);
    mAgree =
        mButtonBox->addButton(ToQString(CAppShell::GetString("EULAAgree")), QDialogButtonBox::AcceptRole);
    mDisagree =
        mButtonBox->addButton(ToQString(CAppShell::GetString("EULADisagree")), QDialogButtonBox::RejectRole);
    // Agreeing must be deliberate: with auto-default off, this button does not become the default
    // on gaining focus, and Enter falls to Disagree.
    mAgree->setAutoDefault(false);
    mAgree->setDefault(false);
    mDisagree->setAutoDefault(true);
    mDisagree->setDefault(true);
    grid->addWidget(mButtonBox, 2, 0);

    connect(mWebView, &QTextBrowser::anchorClicked, this, &CSheetAssetEULA::LinkClicked);
    connect(mButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(mButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CSheetAssetEULA::Show(const NFile& file)
{
    mWebView->LoadFile(file, kStyleSheetPath);
    BeginSheet();
    mDisagree->setFocus(Qt::OtherFocusReason);
}

bool CSheetAssetEULA::IsOpenableLink(const QUrl& url)
{
    // A bare "mailto:" has no recipient and is refused, as is a web link without a host. Every
    // other scheme, "file" included, gives false.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

// Passing an empty function restores the desktop handler.
void CSheetAssetEULA::SetLinkOpener(const LinkOpener& opener) { Opener() = opener; }

void CSheetAssetEULA::LinkClicked(const QUrl& url)
{
    if (IsOpenableLink(url))
    {
        if (Opener())
            Opener()(url);
        else
            QDesktopServices::openUrl(url);
        return;
    }
    // Accepts a link such as "#terms", with a fragment but no path. Any other link that cannot be
    // opened is ignored.
    if (url.isRelative() && url.path().isEmpty() && url.hasFragment())
        mWebView->scrollToAnchor(url.fragment());
}
