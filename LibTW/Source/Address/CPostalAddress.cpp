/*
 * Builds the address as one line, adding number, words and postcode, with their separators, only
 * when present.
 */
#include "CPostalAddress.h"

NString CPostalAddress::Format() const
{
    NString text;
    if (HasHouseNumber())
        text.Format("%ld ", mHouseNumber);
    text += mStreet;
    if (HasWords())
    {
        text += ", ";
        text += NString::Join(mWords, ", ", true);
    }
    if (HasPostcode())
    {
        text += " ";
        text += mPostcode;
    }
    return text;
}
