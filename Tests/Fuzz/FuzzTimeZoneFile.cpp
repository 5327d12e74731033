// Any bytes as a TZif time-zone file and as a POSIX TZ rule: reading must
// never fault, and the Windows record of a rule that reads must survive its
// 44-byte form.
#include "Platform/NWinTimeZone.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
void CheckRecord(const NWinTimeZoneRule& rule)
{
    const NWinTimeZoneInfo info = rule.GetInfo();
    NWinTimeZoneInfo again;
    if (!NWinTimeZoneInfo::FromData(info.GetData(), again) || memcmp(&again, &info, sizeof(info)) != 0)
        abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NWinTimeZoneRule rule;
    if (NWinTimeZone::ParseTZif(NData(NIndex(size), data), rule))
        CheckRecord(rule);
    NWinTimeZoneRule parsed;
    if (NWinTimeZone::ParseRule(std::string(reinterpret_cast<const char*>(data), size), parsed))
        CheckRecord(parsed);
    return 0;
}
