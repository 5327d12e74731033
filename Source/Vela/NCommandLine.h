// The process's command line, and option lookup in it.
//
// The key of an argument is the part before "=" when the argument splits
// into exactly two parts at "=", otherwise the whole argument; leading "-"
// characters are removed. So "-v" has the key "v", "--size=12" the key
// "size" with the value "12", and "a=b=c" the key "a=b=c" and no value.
#pragma once

#include "NFile.h"
#include "NString.h"

#include <cstdint>
#include <vector>

class NCommandLine
{
public:
    NCommandLine();
    explicit NCommandLine(const std::vector<NString>& arguments);
    NCommandLine(int count, const char* const* texts);
    virtual ~NCommandLine();

    // The process's command line (the arguments after the program name),
    // built on first use.
    static NCommandLine& Get();

    void Clear();
    std::vector<NString> GetArguments() const;
    void SetArguments(const std::vector<NString>& arguments);

    // True when some argument's key equals the name.
    bool HasOption(const NString& name) const;

    // The value of the first key=value argument whose key equals the name;
    // empty when there is none.
    NString GetValue(const NString& name) const;

    // The value read as a number (C locale); 0 when it is not one.
    int64_t GetInt64(const NString& name) const;
    double GetFloat64(const NString& name) const;

    // The value as a file; a value not starting with "/" is taken relative
    // to the current directory. An invalid file when there is no value.
    NFile GetFile(const NString& name) const;

private:
    std::vector<NString> mArguments;
};
