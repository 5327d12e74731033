/*
 * Shows one HTML page while confining file reads to that page's folder. LoadFile records the
 * folder first, then hands the page to the base class, which fetches it through loadResource, as
 * it does later for images and style sheets. loadResource passes each name through
 * GetResourceFile, so the page and its resources meet the same checks.
 */
#include "CLocalTextBrowser.h"

#include "QtConversions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

CLocalTextBrowser::CLocalTextBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
}

bool CLocalTextBrowser::LoadFile(const NFile& file, const char* styleSheetPath)
{
    const QFileInfo info(ToQString(file.GetPath()));
    mFolder = NFile(ToNString(info.absolutePath()));
    // The check resolves against mFolder, so the folder has to be set before it. After a refusal
    // the view is empty but mFolder already names the new folder.
    if (!GetResourceFile(QUrl::fromLocalFile(info.absoluteFilePath())).IsValid())
    {
        clear();
        return false;
    }
    setSearchPaths({info.absolutePath()});
    // A default style sheet affects only HTML parsed afterwards, so it must be in place before
    // setSource. Without a path the empty string removes the sheet of the page shown before.
    document()->setDefaultStyleSheet(
        styleSheetPath != nullptr
            ? loadResource(QTextDocument::StyleSheetResource, QUrl(QString::fromUtf8(styleSheetPath)))
                  .toString()
            : QString());
    setSource(QUrl::fromLocalFile(info.absoluteFilePath()), QTextDocument::HtmlResource);
    return true;
}

NFile CLocalTextBrowser::GetResourceFile(const QUrl& name) const
{
    if (!mFolder.IsValid())
        return NFile();
    const QString folder = QFileInfo(ToQString(mFolder.GetPath())).canonicalFilePath();
    QString path;
    // An absolute file URL is taken as it is and a relative one is joined to the folder. Other
    // schemes and names with a host leave the path empty and are refused below.
    if (name.isLocalFile())
        path = name.toLocalFile();
    else if (name.isRelative() && name.host().isEmpty())
        path = QDir(folder).filePath(name.path());
    if (folder.isEmpty() || path.isEmpty())
        return NFile();
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    // Both paths are canonical, so ".." and symbolic links are already resolved. The added slash
    // keeps a sibling out: folder /a/doc does not admit /a/docs/x.png.
    if (resolved.isEmpty() || !resolved.startsWith(folder + QLatin1Char('/')))
        return NFile();
    const QFileInfo target(resolved);
    if (!target.isFile() || target.size() > kResourceSizeLimit)
        return NFile();
    return NFile(ToNString(resolved));
}

QVariant CLocalTextBrowser::loadResource(int type, const QUrl& name)
{
    // A refused resource is an empty value, not an invalid one: the document
    // would read a file itself for an invalid answer.
    const bool text = type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource;
    const QVariant refused = text ? QVariant(QString()) : QVariant(QByteArray());
    const NFile file = GetResourceFile(name);
    if (!file.IsValid())
        return refused;
    QFile input(ToQString(file.GetPath()));
    if (!input.open(QIODevice::ReadOnly))
        return refused;
    // Asking for one byte more than the limit reveals a file that has grown since its size was
    // checked: 4194305 bytes read means refusal.
    const QByteArray bytes = input.read(kResourceSizeLimit + 1);
    if (bytes.size() > kResourceSizeLimit)
        return refused;
    if (text)
        return QString::fromUtf8(bytes);
    return bytes;
}
