// A postal address as the address search reads it: house number (-1 for
// none), street, postcode and further address words such as the place.
#pragma once

#include "NString.h"

class CPostalAddress
{
public:
    CPostalAddress() = default;
    CPostalAddress(const CPostalAddress& other) = default;
    CPostalAddress& operator=(const CPostalAddress& other) = default;
    virtual ~CPostalAddress() = default;

    void Clear() { *this = CPostalAddress(); }

    int32_t GetHouseNumber() const { return mHouseNumber; }
    void SetHouseNumber(int32_t number) { mHouseNumber = number; }
    // 0 is a house number.
    bool HasHouseNumber() const { return mHouseNumber != -1; }

    const NString& GetStreet() const { return mStreet; }
    void SetStreet(const NString& street) { mStreet = street; }
    bool HasStreet() const { return !mStreet.IsEmpty(); }

    const NString& GetPostcode() const { return mPostcode; }
    void SetPostcode(const NString& postcode) { mPostcode = postcode; }
    bool HasPostcode() const { return !mPostcode.IsEmpty(); }

    const NStringList& GetWords() const { return mWords; }
    void SetWords(const NStringList& words) { mWords = words; }
    bool HasWords() const { return !mWords.empty(); }

    // A street, a postcode or a word; a house number alone is no content.
    bool HasContent() const { return HasStreet() || HasPostcode() || HasWords(); }

    // "12 High Street, Springfield, Kent AB1 2CD".
    NString Format() const;

private:
    int32_t mHouseNumber = -1;
    NString mStreet;
    NString mPostcode;
    NStringList mWords;
};
