// Any text as the archive extractor's listing of an untrusted disk image:
// reading the items must never fault, no item may span lines, and a path the safety check passes must stay
// inside any folder it is put in and have a name.
#include "CDiskImage.h"

#include <cstdio>
#include <filesystem>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const NString output(data, NIndex(size), kNStringEncodingUTF8);
    const std::vector<NString> items = CDiskImage::ListItems(output);
    for (const NString& item : items)
    {
        if (item.Contains("\n"))
            abort();
        const NString name = CDiskImage::GetItemName(item);
        if (CDiskImage::IsSafeItemPath(item) && (name.IsEmpty() || name == ".." || name == "."))
        {
            fprintf(stderr, "SAFE ITEM [%s] NAMED [%s]\n", item.GetUTF8(), name.GetUTF8());
            abort();
        }
    }
    // Every line as a path of its own: a safe path stays inside any folder.
    for (const NString& line : output.Split("\n"))
    {
        if (!CDiskImage::IsSafeItemPath(line))
            continue;
        const std::filesystem::path inside =
            (std::filesystem::path("/base") / line.GetUTF8()).lexically_normal();
        const std::string text = inside.string();
        if (text.compare(0, 6, "/base/") != 0 || text.size() == 6)
        {
            fprintf(stderr, "SAFE PATH [%s] LEAVES ITS FOLDER: %s\n", line.GetUTF8(), text.c_str());
            abort();
        }
    }
    return 0;
}
