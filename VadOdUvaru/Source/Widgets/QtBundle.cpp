/*
 * Looks up captions and images in the main bundle and returns them as Qt values; an image's file
 * must exist before Qt tries to decode it.
 */
#include "QtBundle.h"

#include "NBundle.h"
#include "QtConversions.h"
#include "RendererGeometry.h"

QString GetBundleQString(const NString& key, const NString& defaultText, const NString& table)
{
    return ToQString(GetMainBundleString(key, defaultText, table));
}

QImage LoadBundleImage(const NString& name, const NString& extension, const NString& folder)
{
    NFile file = GetResourceFile(name, extension, folder);
    if (!file.IsFile())
        return QImage();
    return QImage(ToQString(file.GetPath()));
}
