// A map symbol: for now its display name only; the image and anchor arrive
// with the symbol images.
#pragma once

#include "NString.h"

class CSymbol
{
public:
    explicit CSymbol(const NString& name) : mName(name) {}
    virtual ~CSymbol() = default;

    NString GetName() const { return mName; }

private:
    NString mName;
};
