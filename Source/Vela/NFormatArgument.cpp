#include "NFormatArgument.h"
#include "NFile.h"
#include "NNumber.h"

#include <cstring>

constinit const NFormatArgument kNFormatArgumentNone;

NFormatArgument::NFormatArgument(const NNumber& number) : NFormatArgument(number.GetString()) {}

NFormatArgument::NFormatArgument(const NFile& file) : NFormatArgument(file.GetPath()) {}

const char* NFormatArgument::GetText(size_t* size) const
{
    switch (mKind)
    {
    case Kind::Text:
        return mText.GetUTF8(size);
    case Kind::Chars:
        *size = strlen(mValue.chars);
        return mValue.chars;
    default:
        *size = 0;
        return "";
    }
}
