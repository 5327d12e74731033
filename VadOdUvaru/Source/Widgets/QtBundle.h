// Localised captions and image resources of the main bundle for Qt widgets.
#pragma once

#include "NString.h"

#include <QImage>
#include <QString>

// The localised text of the key in a strings table of the main bundle (the
// default table when empty), else the default text.
QString GetBundleQString(const NString& key, const NString& defaultText = NString(),
                         const NString& table = NString());

// The image resource "<name>.<extension>" of the main bundle, in the
// resource sub-folder when one is given; the null image when it is missing
// or does not decode.
QImage LoadBundleImage(const NString& name, const NString& extension, const NString& folder = NString());
