/*
 * Builds a fixed-size window from a background picture with two text labels laid over it and a bar
 * of two buttons below. The picture is composed first, because its size decides the window's size.
 * Both buttons hand their address to OpenLink, which asks the confirmer about unusual schemes and
 * passes what is accepted to the opener. Those two functions are shared by the whole process and
 * can be replaced through the setters, so links can be handled without reaching the desktop.
 */
#include "CWindowAbout.h"

#include "CAppShell.h"
#include "CGradientWidget.h"
#include "CGridLayout.h"
#include "CHBoxLayout.h"
#include "CLabel.h"
#include "CPushButton.h"
#include "CVBoxLayout.h"
#include "CVSpacer.h"
#include "CWidget.h"
#include "NFile.h"
#include "QtBundle.h"
#include "QtConversions.h"
#include "RendererGeometry.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPainter>

namespace
{
CWindowAbout* sInstance = nullptr;

constexpr int kButtonBarHeight = 55;
constexpr int kTextIndent = 235;
// The application icon, drawn in the picture left of the texts.
constexpr int kIconSize = 160;

bool OpenWithSystem(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool AskUser(const QUrl& url)
{
    // The text from the string table needs a %1, which arg fills with the address. toDisplayString
    // leaves out a password contained in the address.
    const QString question = ToQString(CAppShell::GetString("AboutOpenLinkQuestion"));
    return QMessageBox::question(nullptr, QString(), question.arg(url.toDisplayString())) == QMessageBox::Yes;
}

CWindowAbout::LinkOpener& Opener()
{
    // A static inside the function is made on the first call, so the setters work even when they
    // run before this file's globals are initialised.
    static CWindowAbout::LinkOpener sOpener = OpenWithSystem;
    return sOpener;
}

CWindowAbout::LinkConfirmer& Confirmer()
{
    static CWindowAbout::LinkConfirmer sConfirmer = AskUser;
    return sConfirmer;
}

// The background with the application icon, when the bundle has one,
// centred in the strip left of the texts.
QImage MakePicture()
{
    QImage picture = LoadBundleImage("AboutBackground", "png");
    const QImage icon = LoadBundleImage("ApplicationIcon256.png", NString());
    if (picture.isNull() || icon.isNull())
        return picture;
    // QPainter cannot draw on every image format, indexed ones for example, so the picture is
    // converted before painting. Premultiplied alpha suits blending the icon's transparent edges.
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The icon keeps 10 pixels free on each side. A picture 150 high gives min(160, 215, 130) =
    // 130, drawn at x = (235 - 130) / 2 = 52 and y = 10. One of 20 or less leaves no room and
    // stays without the icon.
    const int size = std::min({kIconSize, kTextIndent - 20, picture.height() - 20});
    if (size <= 0)
        return picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect((kTextIndent - size) / 2, (picture.height() - size) / 2, size, size), icon);
    return picture;
}

CLabel* MakeTextLabel(const NString& text, int32_t fontKind, const NColor& colour)
{
    auto* label = new CLabel(text);
    CCanvasTextStyle style;
    style.fontKind = fontKind;
    style.alignHorizontal = kCCanvasAlignLeft;
    style.alignVertical = kCCanvasAlignCenter;
    style.truncation = kCCanvasTruncateTail;
    label->SetFontStyle(style);
    label->SetBackgroundColor(QPalette::WindowText, colour);
    return label;
}
} // namespace

CWindowAbout* CWindowAbout::Get() { return NSingletonGet(&sInstance); }

CWindowAbout::CWindowAbout()
    : CWindow(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint |
              Qt::WindowCloseButtonHint)
{
    setWindowTitle(ToQString(CAppShell::GetString("AboutTitle")));
    const QImage picture = MakePicture();
    const QSize size(picture.width(), picture.height() + kButtonBarHeight);

    mHeader = MakeTextLabel(MakeHeaderText(), 4, NColor(1.0f, 1.0f, 1.0f, 1.0f));
    mInfo = MakeTextLabel(MakeInfoText(CAppShell::GetString("AboutAppInfo"), NString(kAboutLegalNotice)), 0,
                          NColor(0.8f, 0.8f, 0.8f, 1.0f));
    mHome = new CPushButton(CAppShell::GetString("AboutHome"), kCPushButtonRounded);
    mLicences = new CPushButton(CAppShell::GetString("AboutLicences"), kCPushButtonRounded);

    mPicture = new CLabel();
    mPicture->SetImage(picture);
    auto* grid = new CGridLayout(mPicture);
    // The spacer of kTextIndent stands in column 0 beside both labels, so the texts in column 1
    // begin to the right of the icon strip.
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new CVSpacer(0), 0, 0, 1, 2);
    grid->addWidget(new CVSpacer(kTextIndent), 1, 0, 2, 1);
    grid->addWidget(mHeader, 1, 1);
    grid->addWidget(mInfo, 2, 1);
    grid->addWidget(new CVSpacer(0), 3, 0, 1, 2);

    auto* bar = new CGradientWidget();
    bar->SetGradientMode(kCGradientLinesTop);
    const QColor grey = QColor::fromRgbF(0.88f, 0.88f, 0.88f, 1.0f);
    // Both ends of the gradient have the same grey, which gives a flat bar.
    bar->SetGradient(kCGradientAllParts, {{0.0, grey}, {1.0, grey}});
    bar->setFixedHeight(kButtonBarHeight);
    auto* buttons = new CHBoxLayout(bar);
    buttons->addWidget(mLicences);
    buttons->addStretch();
    buttons->addWidget(mHome);

    auto* central = new CWidget();
    auto* column = new CVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(mPicture);
    column->addWidget(bar);
    setCentralWidget(central);

    setFixedSize(size);
    PlaceOnScreen(kNRectangleTopThird);
    connect(mHome, &CPushButton::clicked, this, &CWindowAbout::CommandHome);
    connect(mLicences, &CPushButton::clicked, this, &CWindowAbout::CommandLicences);
}

CWindowAbout::~CWindowAbout() = default;

NString CWindowAbout::MakeHeaderText()
{
    NString header;
    header.Format(CAppShell::GetString("AboutAppHeader"), NString(kAboutVersion));
    return header + NString("-p");
}

NString CWindowAbout::MakeInfoText(const NString& format, const NString& notice)
{
    NString info;
    info.Format(format, notice);
    // The space is part of the match and not of the replacement, so none is left before the break.
    // A text without a match is returned as formatted.
    const NRange found = info.Find(" Tarnwick");
    if (!found.IsEmpty())
        info.ReplaceRange(found, "<br>Tarnwick");
    return info;
}

NFile CWindowAbout::GetLicencesFile(const NString& path)
{
    // The resource lookup takes "/" separators on this system. The file must
    // stay inside the resources folder.
    if (path.IsEmpty() || path.StartsWith("/"))
        return NFile();
    // Whole parts are compared: "docs/../x" is refused, while a name that merely contains two dots
    // passes.
    for (const NString& part : path.Split("/"))
        if (part == ".." || part.IsEmpty())
            return NFile();
    NFile file = GetResourceFile(path);
    return file.IsFile() ? file : NFile();
}

bool CWindowAbout::OpenLink(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // An invalid address was turned away above, so neither the confirmer nor the opener gets one.
    // A refusal by the user returns false just as a failed opening does.
    const bool plain = scheme == "http" || scheme == "https" || scheme == "mailto" || url.isLocalFile();
    if (!plain && !Confirmer()(url))
        return false;
    return Opener()(url);
}

// Calling an empty std::function throws, so an empty handler is replaced by the default here and
// OpenLink can call without a test.
void CWindowAbout::SetLinkOpener(const LinkOpener& opener) { Opener() = opener ? opener : OpenWithSystem; }

void CWindowAbout::SetLinkConfirmer(const LinkConfirmer& confirmer)
{
    Confirmer() = confirmer ? confirmer : AskUser;
}

void CWindowAbout::CommandHome()
{
    // The window closes whether or not the link opened. close() comes last because the window
    // deletes itself on closing.
    OpenLink(QUrl(ToQString(CAppShell::GetString("URLTarnwickHome"))));
    close();
}

void CWindowAbout::CommandLicences()
{
    const NFile file = GetLicencesFile(CAppShell::GetString("AboutLicencesPath"));
    if (file.IsValid())
        OpenLink(QUrl::fromLocalFile(ToQString(file.GetPath())));
    close();
}
