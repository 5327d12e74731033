// A read-only HTML view for pages that come from outside (a licence text in
// a package, say): it runs no scripts and reaches no network, every clicked
// link is reported and none is followed, and the page and its resources are
// read only from files inside the page's own folder, each of bounded size,
// so a page cannot make it read a device or a file elsewhere.
#pragma once

#include "NFile.h"

#include <QTextBrowser>

class CLocalTextBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit CLocalTextBrowser(QWidget* parent = nullptr);
    ~CLocalTextBrowser() override = default;

    // Shows the local HTML file; its folder becomes the one resources are
    // read from. The style sheet at the relative path, when one is named and
    // found, applies to the page whether or not the page links it. False
    // when the file cannot be shown.
    bool LoadFile(const NFile& file, const char* styleSheetPath = nullptr);

    // The folder resources are read from; empty before a file is loaded.
    NFile GetFolder() const { return mFolder; }

    // The file the name stands for, when it is a plain file inside the
    // folder (links resolved) no larger than the limit; else empty.
    NFile GetResourceFile(const QUrl& name) const;

    QVariant loadResource(int type, const QUrl& name) override;

    // Bytes a page or one of its resources may have.
    static constexpr qint64 kResourceSizeLimit = 4 * 1024 * 1024;

private:
    NFile mFolder;
};
