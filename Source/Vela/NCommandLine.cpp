/*
 * Turns the process's arguments into a list of strings and answers lookups by scanning that list
 * from the front. Each lookup splits the arguments again through GetKey, so nothing is cached and
 * a change made by SetArguments or Clear shows at once. The number and file readers build on
 * GetValue, and Get supplies one shared instance filled from /proc/self/cmdline.
 */
#include "NCommandLine.h"

#include "NFileUtilities.h"
#include "NNumber.h"

#include "NMutexLock.h"
#include "StLock.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace
{
NString MakeString(std::string_view text)
{
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}

// Splits an argument at "=" into its key and value: hasValue is set when it
// splits into exactly two parts (one empty part at either end is dropped,
// as text splitting does).
std::string_view GetKey(std::string_view argument, std::string_view* value)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;)
    {
        size_t equals = argument.find('=', start);
        if (equals == std::string_view::npos)
        {
            parts.push_back(argument.substr(start));
            break;
        }
        parts.push_back(argument.substr(start, equals - start));
        start = equals + 1;
    }
    // The size checks keep at least one part: "=" splits into two empty parts, loses the first and
    // keeps the other, so its key is "=".
    if (parts.size() > 1 && parts.front().empty())
        parts.erase(parts.begin());
    if (parts.size() > 1 && parts.back().empty())
        parts.pop_back();
    // Stays the whole argument unless two parts remain. "--size=" drops its empty tail, so its key
    // is "size=" and it has no value.
    std::string_view key = argument;
    if (parts.size() == 2)
    {
        key = parts[0];
        if (value != nullptr)
            *value = parts[1];
    }
    // Only the key loses its dashes: "--x=-5" gives "x" and "-5".
    while (!key.empty() && key.front() == '-')
        key.remove_prefix(1);
    return key;
}

std::vector<NString> ReadProcessArguments()
{
    std::vector<NString> arguments;
    std::ifstream stream("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    size_t start = 0;
    bool first = true;
    while (start < all.size())
    {
        // Arguments end in a zero byte. For "app\0-v\0" the first pass skips "app", the second
        // takes "-v" from offset 4, and start then reaches the size, 7.
        size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        if (!first)
            arguments.push_back(MakeString(std::string_view(all).substr(start, end - start)));
        first = false;
        start = end + 1;
    }
    return arguments;
}
} // namespace

NCommandLine::NCommandLine() = default;

NCommandLine::NCommandLine(const std::vector<NString>& arguments) : mArguments(arguments) {}

NCommandLine::NCommandLine(int count, const char* const* texts)
{
    for (int n = 0; n < count && texts != nullptr; n++)
    {
        // Null entries are skipped, and texts[0] is kept, so a program name there becomes an
        // argument.
        if (texts[n] != nullptr)
            mArguments.push_back(NString(texts[n], -1, kNStringEncodingUTF8));
    }
}

NCommandLine::~NCommandLine() = default;

NCommandLine& NCommandLine::Get()
{
    // Never deleted, so static destructors can still use it.
    static NCommandLine* sInstance = new NCommandLine(ReadProcessArguments());
    return *sInstance;
}

void NCommandLine::Clear() { mArguments.clear(); }

std::vector<NString> NCommandLine::GetArguments() const { return mArguments; }

void NCommandLine::SetArguments(const std::vector<NString>& arguments) { mArguments = arguments; }

bool NCommandLine::HasOption(const NString& name) const
{
    // The name is not stripped, so "-v" matches nothing; pass "v".
    std::string_view wanted = name.GetUTF8();
    for (const NString& argument : mArguments)
    {
        if (GetKey(argument.GetUTF8(), nullptr) == wanted)
            return true;
    }
    return false;
}

NString NCommandLine::GetValue(const NString& name) const
{
    std::string_view wanted = name.GetUTF8();
    for (const NString& argument : mArguments)
    {
        std::string_view value;
        const char* text = argument.GetUTF8();
        std::string_view key = GetKey(text, &value);
        // A null data pointer means GetKey set no value. A present but empty one, as in "a==",
        // still matches and ends the search.
        if (value.data() != nullptr && key == wanted)
            return MakeString(value);
    }
    return NString();
}

// Narrow readers in the C locale; the number value type will take these over.
int64_t NCommandLine::GetInt64(const NString& name) const
{
    NNumber number;
    return number.SetString(GetValue(name)) ? number.GetInt64() : 0;
}

double NCommandLine::GetFloat64(const NString& name) const
{
    NNumber number;
    return number.SetString(GetValue(name)) ? number.GetFloat64() : 0.0;
}

NFile NCommandLine::GetFile(const NString& name) const
{
    NString value = GetValue(name);
    if (value.IsEmpty())
        return NFile();
    if (value.StartsWith("/"))
        return NFile(value);
    return NFileUtilities::GetCurrentDirectory().GetChild(value);
}
