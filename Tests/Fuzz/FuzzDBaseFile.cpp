// Reads every field of every record of a dBase table made of the input, and
// runs a selection over it.
#include "CDBaseFile.h"
#include "FuzzFolder.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <filesystem>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFolder folder("dbase");
    if (folder.path.empty())
        return 0;
    const std::string path = folder.path + "/t.dbf";
    if (!FuzzFolder::WriteFile(path, data, size))
        return 0;

    CDBaseFile table;
    table.SetFile(NFile(path.c_str()));
    uint32_t count = table.GetRecordCount();
    std::map<NString, CDBaseField> fields = table.GetFields();
    for (uint32_t record = 0; record < count && record < 32; record++)
        for (const auto& [name, field] : fields)
        {
            table.GetString(record, name, false);
            table.GetNumber(record, name);
            table.GetInt64(record, name);
            bool isSet = false;
            table.GetBool(record, name, &isSet);
        }
    std::vector<CDBaseCondition> conditions;
    for (const auto& [name, field] : fields)
        for (CDBaseOperator op = 0; op < 4; op++)
            conditions.push_back(CDBaseCondition{name, op, "ab", 1.5, true, {}, nullptr});
    table.Select(conditions, kCDBaseOr);
    table.Select(conditions, kCDBaseAnd);
    table.GetRecordCount(); // a second call reads the header state again
    return 0;
}
