/*
 * Builds and runs a modeless-looking offer window whose whole content comes from one update entry.
 * The constructor does nearly all the work: it creates the widgets, fills the texts from the
 * bundle and the entry, loads the release notes, lays everything out on a grid and connects the
 * three buttons. Skip records the entry through CSoftwareUpdate, Later does nothing further, and
 * Update hands the entry back to the CSoftwareUpdate object. All three then close the dialog with
 * the same result, so the result doesn't tell which button was pressed.
 */
#include "CSoftwareUpdateDialog.h"

#include "CNetworkManager.h"
#include "CSoftwareUpdate.h"
#include "CWebView.h"
#include "NBundle.h"

#include "CFrame.h"
#include "CLabel.h"
#include "CPushButton.h"
#include "QtConversions.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QVBoxLayout>

namespace
{
NString Text(const char* key) { return GetMainBundleString(key, NString(), "VadOdUvaru"); }

NString EntryText(const char* key, const NDictionary& entry)
{
    // The text is looked up first and its keys are replaced afterwards, so a translation can place
    // the entry's values wherever its sentence needs them.
    return CSoftwareUpdate::ReplaceTextKeys(Text(key), entry);
}

// Left and vertically centred, in a font kind.
CCanvasTextStyle LabelStyle(int32_t fontKind)
{
    CCanvasTextStyle style;
    style.fontKind = fontKind;
    style.alignHorizontal = kCCanvasAlignLeft;
    style.alignVertical = kCCanvasAlignCenter;
    return style;
}
} // namespace

CSoftwareUpdateDialog::CSoftwareUpdateDialog(CSoftwareUpdate* update, const NDictionary& entry,
                                             QWidget* parent)
    : CDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), mSoftwareUpdate(update),
      mEntry(entry)
{
    setWindowTitle(ToQString(Text("SoftwareUpdateInfoTitle")));
    // The minimum equals the starting size, so the user can enlarge the dialog but not shrink it.
    setMinimumSize(590, 380);
    resize(590, 380);

    auto* icon = new CLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    icon->setFixedSize(64, 64);
    auto* verticalSpacer = new QWidget(this);
    verticalSpacer->setFixedWidth(12);
    auto* horizontalSpacer = new QWidget(this);
    horizontalSpacer->setMinimumWidth(12);
    // Only this spacer expands sideways. It sits between Skip and Later, so spare width keeps Skip
    // at the left and the other two at the right.
    horizontalSpacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* header = new CLabel(EntryText("SoftwareUpdateInfoHeader", entry), this);
    header->SetFontStyle(LabelStyle(4));
    auto* notesLabel = new CLabel(Text("SoftwareUpdateInfoReleaseNotes"), this);
    notesLabel->SetFontStyle(LabelStyle(6));
    auto* version = new CLabel(EntryText("SoftwareUpdateInfoVersion", entry), this);
    version->setWordWrap(true);

    // Release notes: a page without scripts whose links open in the browser.
    auto* frame = new CFrame(this);
    frame->SetFrameless(false);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    auto* notes = new CWebView(frame);
    notes->setFocusPolicy(Qt::NoFocus);
    notes->setContextMenuPolicy(Qt::NoContextMenu);
    notes->SetLinkDelegationPolicy(kWebViewDelegateAllLinks);
    connect(notes, &CWebView::linkClicked, this, [](const QUrl& url) { QDesktopServices::openUrl(url); });
    frameLayout->addWidget(notes);
    // The address comes from the entry, so it is loaded only when IsSecureURL accepts it.
    // Otherwise the framed area stays without a page and the rest of the dialog works as usual.
    if (CNetworkManager::IsSecureURL(QUrl(ToQString(entry.GetString("appCast:updateInfo")))))
    {
        notes->SetURL(entry.GetString("appCast:updateInfo"));
    }

    mSkip = new CPushButton(Text("SoftwareUpdateInfoSkip"), kCPushButtonDefault, this);
    mLater = new CPushButton(Text("SoftwareUpdateInfoLater"), kCPushButtonDefault, this);
    mUpdateButton = new CPushButton(Text("SoftwareUpdateInfoUpdate"), kCPushButtonDefault, this);
    for (CPushButton* button : {mSkip, mLater, mUpdateButton})
    {
        button->setMinimumWidth(110);
        // With auto-default off, Return on a focused Skip or Later goes to the dialog's default
        // button, which is Update.
        button->setAutoDefault(false);
    }
    mUpdateButton->setAutoDefault(true);
    mUpdateButton->setDefault(true);
    mUpdateButton->setFocus();

    auto* notesBox = new QVBoxLayout();
    notesBox->setContentsMargins(0, 0, 0, 0);
    notesBox->addWidget(notesLabel);
    notesBox->addSpacing(notesLabel->fontMetrics().height() / 2);
    notesBox->addWidget(frame, 1);

    auto* grid = new QGridLayout(this);
    // The icon and the fixed gap span all four rows in columns 0 and 1. The texts span columns 2
    // to 5, which the bottom row divides among Skip, the spacer, Later and Update.
    grid->addWidget(icon, 0, 0, 4, 1, Qt::AlignTop | Qt::AlignHCenter);
    grid->addWidget(verticalSpacer, 0, 1, 4, 1);
    grid->addWidget(header, 0, 2, 1, 4);
    grid->addWidget(version, 1, 2, 1, 4);
    grid->addLayout(notesBox, 2, 2, 1, 4);
    grid->addWidget(mSkip, 3, 2);
    grid->addWidget(horizontalSpacer, 3, 3);
    grid->addWidget(mLater, 3, 4);
    grid->addWidget(mUpdateButton, 3, 5);
    // Row 2 holds the notes and takes all the extra height.
    grid->setRowStretch(2, 1);

    connect(mSkip, &CPushButton::clicked, this,
            [this]
            {
                // The lambdas run after the constructor has returned, so they use mEntry and not
                // the entry parameter.
                CSoftwareUpdate::SkipVersion(mEntry);
                done(1);
            });
    connect(mLater, &CPushButton::clicked, this, [this] { done(1); });
    connect(mUpdateButton, &CPushButton::clicked, this,
            [this]
            {
                // UpdateChosen receives this dialog, so the dialog must not be closed before the
                // call returns.
                mSoftwareUpdate->UpdateChosen(mEntry, this);
                done(1);
            });
}
