// Mix-in base of objects that cannot be copied.
#pragma once

class NUncopyable
{
public:
    NUncopyable() = default;
    virtual ~NUncopyable() = default;

    NUncopyable(const NUncopyable&) = delete;
    NUncopyable& operator=(const NUncopyable&) = delete;
};
