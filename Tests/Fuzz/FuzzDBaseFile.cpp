// Reads every field of every record of a dBase table made of the input, and
// runs a selection over it.
#include "CDBaseFile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <filesystem>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A folder in memory where there is one, removed at exit.
    static const struct Folder
    {
        Folder()
        {
            char memory[] = "/dev/shm/fuzz-dbase-XXXXXX";
            char disk[] = "/tmp/fuzz-dbase-XXXXXX";
            const char* made = mkdtemp(memory);
            if (made == nullptr)
                made = mkdtemp(disk);
            path = made != nullptr ? made : "";
        }
        ~Folder()
        {
            std::error_code ec;
            if (!path.empty())
                std::filesystem::remove_all(path, ec);
        }
        std::string path;
    } folder;
    if (folder.path.empty())
        return 0;
    const std::string path = folder.path + "/t.dbf";
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        return 0;
    if (size > 0)
        fwrite(data, 1, size, f);
    fclose(f);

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
