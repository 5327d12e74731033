#include "CFontQt.h"

#include <mutex>

CFontQt::CFontQt(CFontKind kind) : CFont(kind)
{
    // Where the designed family is missing, Qt falls back to Tahoma first.
    static std::once_flag substitution;
    std::call_once(substitution, [] { QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("Tahoma")); });

    mFont.setFamily(QString::fromUtf8(GetFamily().GetUTF8()));
    mFont.setPointSizeF(GetSize());
    mFont.setWeight(IsBold() ? QFont::Bold : QFont::Normal);
}
