// Mix-in base of values that write themselves into an object archive and
// read themselves back (see NEncoder).
#pragma once

class NEncoder;

class NEncodable
{
public:
    virtual ~NEncodable() = default;

    // Writes the object's keyed values into the encoder's current element.
    virtual void EncodeSelf(NEncoder& /*encoder*/) const {}

    // Reads them back from the encoder's current element.
    virtual void DecodeSelf(NEncoder& /*encoder*/) {}
};
