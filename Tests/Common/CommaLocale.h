// Sets a comma-decimal locale (de_DE.UTF-8) for the life of the object and
// restores the one before it, so a test can show that numbers are read and
// written in the C locale whatever the process locale is.
#pragma once

#include <clocale>
#include <string>

class CommaLocale
{
public:
    CommaLocale()
    {
        const char* previous = setlocale(LC_ALL, nullptr);
        mSaved = previous != nullptr ? previous : "C";
        mActive = setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale() { setlocale(LC_ALL, mSaved.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // False when the locale is not installed.
    bool IsActive() const { return mActive; }

private:
    std::string mSaved;
    bool mActive = false;
};
