/*
 * Parses mountinfo text line by line: Parse splits the text and logs bad lines, ParseLine picks
 * the fields and Unescape decodes them.
 */
#include "CMountTable.h"

#include "NDebug.h"

#include <cstdio>
#include <sstream>

namespace
{
bool IsOctal(char c) { return c >= '0' && c <= '7'; }

NString ToNString(const std::string& text) { return NString(text.c_str()); }

// The mount of one line, or false when the line is not sound.
bool ParseLine(const std::string& line, MountEntry& entry)
{
    std::istringstream stream(line);
    std::vector<std::string> fields;
    std::string field;
    // Fields are split while still escaped, so a blank in a mount point, written "\040", does not
    // break it in two.
    while (stream >> field)
        fields.push_back(field);

    // Six fixed fields, optional fields up to "-", then three more.
    size_t separator = 6;
    // In "25 1 8:1 / /media/a rw shared:1 - vfat /dev/sda1 rw" the "-" is field 7, so the type is
    // field 8 and the source field 9.
    while (separator < fields.size() && fields[separator] != "-")
        separator++;
    // Also refuses a line that has no "-". The last field, the super-options, may be missing.
    if (separator + 2 >= fields.size())
        return false;

    unsigned int deviceMajor = 0, deviceMinor = 0;
    char rest = 0;
    // The trailing %c refuses text after the minor number: "8:1" converts two items, "8:1x" three.
    if (sscanf(fields[2].c_str(), "%u:%u%c", &deviceMajor, &deviceMinor, &rest) != 2)
        return false;
    entry.deviceMajor = deviceMajor;
    entry.deviceMinor = deviceMinor;
    entry.mountPoint = ToNString(CMountTable::Unescape(fields[4]));
    entry.fileSystem = ToNString(CMountTable::Unescape(fields[separator + 1]));
    entry.source = ToNString(CMountTable::Unescape(fields[separator + 2]));
    return !entry.mountPoint.IsEmpty();
}
} // namespace

std::string CMountTable::Unescape(const std::string& field)
{
    std::string result;
    result.reserve(field.size());
    for (size_t i = 0; i < field.size(); i++)
    {
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
            IsOctal(field[i + 3]))
        {
            // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
            int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            result.push_back(char(value & 0xFF));
            i += 3;
        }
        else
            result.push_back(field[i]);
    }
    return result;
}

MountEntryList CMountTable::Parse(const std::string& text)
{
    MountEntryList entries;
    std::istringstream stream(text);
    std::string line;
    int32_t number = 0;
    while (std::getline(stream, line))
    {
        // Blank lines count too, so the logged number matches the line in the text.
        number++;
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        MountEntry entry;
        if (ParseLine(line, entry))
            entries.push_back(entry);
        else
            NDebug::Get().LogFormat(__FILE__, __LINE__, "Mount table: ignoring malformed line %d",
                                    int(number));
    }
    return entries;
}
