#include "CSoftwareUpdateDialog.h"

#include "CNetworkManager.h"
#include "CSoftwareUpdate.h"
#include "CWebView.h"
#include "NBundle.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
QString Text(const char* key)
{
    return QString::fromUtf8(GetMainBundleString(key, NString(), "VadOdUvaru").GetUTF8());
}

QString EntryText(const char* key, const NDictionary& entry)
{
    return QString::fromUtf8(
        CSoftwareUpdate::ReplaceTextKeys(GetMainBundleString(key, NString(), "VadOdUvaru"), entry).GetUTF8());
}

QFont BoldFont(int points)
{
    QFont font = QApplication::font();
    font.setPointSize(points);
    font.setBold(true);
    return font;
}
} // namespace

CSoftwareUpdateDialog::CSoftwareUpdateDialog(CSoftwareUpdate* update, const NDictionary& entry,
                                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), mSoftwareUpdate(update),
      mEntry(entry)
{
    setWindowTitle(Text("SoftwareUpdateInfoTitle"));
    setMinimumSize(590, 380);
    resize(590, 380);

    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    icon->setFixedSize(64, 64);
    auto* verticalSpacer = new QWidget(this);
    verticalSpacer->setFixedWidth(12);
    auto* horizontalSpacer = new QWidget(this);
    horizontalSpacer->setMinimumWidth(12);
    horizontalSpacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* header = new QLabel(EntryText("SoftwareUpdateInfoHeader", entry), this);
    header->setFont(BoldFont(10));
    header->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* notesLabel = new QLabel(Text("SoftwareUpdateInfoReleaseNotes"), this);
    notesLabel->setFont(BoldFont(8));
    notesLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* version = new QLabel(EntryText("SoftwareUpdateInfoVersion", entry), this);
    version->setWordWrap(true);

    // Release notes: a page without scripts whose links open in the browser.
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    frame->setStyleSheet(QStringLiteral("QFrame { color: rgb(128, 128, 128); }"));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    auto* notes = new CWebView(frame);
    notes->setFocusPolicy(Qt::NoFocus);
    notes->setContextMenuPolicy(Qt::NoContextMenu);
    notes->SetLinkDelegationPolicy(kWebViewDelegateAllLinks);
    connect(notes, &CWebView::linkClicked, this, [](const QUrl& url) { QDesktopServices::openUrl(url); });
    frameLayout->addWidget(notes);
    const QUrl notesURL(QString::fromUtf8(entry.GetString("appCast:updateInfo").GetUTF8()));
    if (CNetworkManager::IsSecureURL(notesURL))
    {
        notes->SetURL(entry.GetString("appCast:updateInfo"));
    }

    mSkip = new QPushButton(Text("SoftwareUpdateInfoSkip"), this);
    mLater = new QPushButton(Text("SoftwareUpdateInfoLater"), this);
    mUpdateButton = new QPushButton(Text("SoftwareUpdateInfoUpdate"), this);
    for (QPushButton* button : {mSkip, mLater, mUpdateButton})
    {
        button->setMinimumWidth(110);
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
    grid->addWidget(icon, 0, 0, 4, 1, Qt::AlignTop | Qt::AlignHCenter);
    grid->addWidget(verticalSpacer, 0, 1, 4, 1);
    grid->addWidget(header, 0, 2, 1, 4);
    grid->addWidget(version, 1, 2, 1, 4);
    grid->addLayout(notesBox, 2, 2, 1, 4);
    grid->addWidget(mSkip, 3, 2);
    grid->addWidget(horizontalSpacer, 3, 3);
    grid->addWidget(mLater, 3, 4);
    grid->addWidget(mUpdateButton, 3, 5);
    grid->setRowStretch(2, 1);

    connect(mSkip, &QPushButton::clicked, this,
            [this]
            {
                CSoftwareUpdate::SkipVersion(mEntry);
                done(1);
            });
    connect(mLater, &QPushButton::clicked, this, [this] { done(1); });
    connect(mUpdateButton, &QPushButton::clicked, this,
            [this]
            {
                mSoftwareUpdate->UpdateChosen(mEntry, this);
                done(1);
            });
}
