// Mix-in base of values with a size.
#pragma once

#include "NTypes.h"

class NContainer
{
public:
    virtual ~NContainer() = default;

    // Element or byte count.
    virtual NIndex GetSize() const = 0;

    bool IsEmpty() const { return GetSize() == 0; }
};
