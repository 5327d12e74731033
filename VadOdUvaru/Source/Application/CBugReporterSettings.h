// What the crash-report set-up is given: the product's name and version,
// the address that receives reports and the privacy-policy address.
#pragma once

#include "NString.h"

struct CBugReporterSettings
{
    NString name;
    NString version;
    NString reportURL;
    NString privacyURL;
};
