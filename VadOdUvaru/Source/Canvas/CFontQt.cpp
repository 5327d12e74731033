#include "CFontQt.h"

#include <QStringList>

#include <mutex>

CFontQt::CFontQt(CFontKind kind) : CFont(kind)
{
    // Where the designed family is missing, Qt falls back to Tahoma first,
    // then to the installed family the raster canvas maps each one onto, so
    // both canvases draw with one typeface.
    static std::once_flag substitution;
    std::call_once(substitution,
                   []
                   {
                       const std::string tahoma = CFont::GetInstalledFamily("Tahoma");
                       QFont::insertSubstitutions(
                           QStringLiteral("Segoe UI"),
                           QStringList{QStringLiteral("Tahoma"), QString::fromStdString(tahoma),
                                       QString::fromStdString(CFont::GetInstalledFamily("Segoe UI"))});
                       for (const auto& [family, installed] : CFont::GetFamilySubstitutes())
                           if (family != "Segoe UI")
                               QFont::insertSubstitution(QString::fromStdString(family),
                                                         QString::fromStdString(installed));
                   });

    mFont.setFamily(QString::fromUtf8(GetFamily().GetUTF8()));
    mFont.setPointSizeF(GetSize());
    mFont.setWeight(IsBold() ? QFont::Bold : QFont::Normal);
}
