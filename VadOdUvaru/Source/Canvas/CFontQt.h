// A font kind as a Qt font: the family, the size in points and the weight of
// the kind's description.
#pragma once

#include "CFont.h"

#include <QFont>

class CFontQt : public CFont
{
public:
    explicit CFontQt(CFontKind kind = 0);

    const QFont& GetQFont() const { return mFont; }

private:
    QFont mFont;
};
