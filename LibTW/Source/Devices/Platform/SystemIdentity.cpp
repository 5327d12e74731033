/*
 * Finds a name and pictures for the computer by trying sources in order and keeping the first that
 * yields something. GetDescription reads the machine-info file anew on each call before it falls
 * back to a host name, and GetIcon walks the theme folders. The default constructor delegates to
 * the one that takes paths, so both run the same lookups.
 */
#include "SystemIdentity.h"

#include "NData.h"
#include "NFile.h"
#include "NFileUtilities.h"

#include <unistd.h>

namespace
{
const char* const kMachineInfo = "/etc/machine-info";

// The icon sizes looked for, smallest first, in each theme folder.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 96, 128, 256, 512};

NString GetSystemHostName()
{
    // A truncated host name may come back unterminated; the zeroed buffer and the size less one
    // keep a final zero.
    char host[256] = {};
    if (gethostname(host, sizeof(host) - 1) != 0)
        return NString();
    return NString(static_cast<const char*>(host));
}

// A value of a shell-style "KEY=value" file: surrounding quotes removed,
// backslash escapes inside them resolved.
std::string Unquote(const std::string& raw)
{
    if (raw.size() < 2 || (raw.front() != '"' && raw.front() != '\'') || raw.back() != raw.front())
        return raw;
    std::string value;
    for (size_t n = 1; n + 1 < raw.size(); n++)
    {
        // Only double quotes honour escapes. A backslash directly before the closing quote has
        // nothing left to escape and is kept as text.
        if (raw[n] == '\\' && raw.front() == '"' && n + 2 < raw.size())
            n++;
        value.push_back(raw[n]);
    }
    return value;
}
} // namespace

SystemIdentity::SystemIdentity()
    : SystemIdentity(kMachineInfo, NString(), {"/usr/share/icons/hicolor", "/usr/share/icons/Adwaita"})
{
}

SystemIdentity::SystemIdentity(const std::string& machineInfo, const NString& hostName,
                               const std::vector<std::string>& iconFolders)
    : mMachineInfo(machineInfo), mHostName(hostName), mIconFolders(iconFolders)
{
}

SystemIdentity::~SystemIdentity() = default;

NString SystemIdentity::GetDescription() const
{
    NData data = NFileUtilities::GetFileData(NFile(NString(mMachineInfo.c_str())));
    std::string text;
    if (data.GetSize() > 0)
        text.assign(reinterpret_cast<const char*>(data.GetBytes()), size_t(data.GetSize()));
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // For a last line without a newline this becomes the size plus one, which ends the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string key = "PRETTY_HOSTNAME=";
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string value = Unquote(line.substr(key.size()));
        // An empty value does not count as a name, so the search goes on.
        if (!value.empty())
            return NString(value.c_str());
    }
    return mHostName.IsEmpty() ? GetSystemHostName() : mHostName;
}

CImageSet SystemIdentity::GetIcon() const
{
    for (const std::string& folder : mIconFolders)
    {
        CImageSet icons;
        for (int size : kIconSizes)
        {
            std::string name = std::to_string(size) + "x" + std::to_string(size);
            for (const char* place : {"/devices/computer.png", "/places/computer.png"})
            {
                NFile file(NString((folder + "/" + name + place).c_str()));
                if (!file.IsFile())
                    continue;
                CImage image(file);
                if (image.IsValid())
                {
                    icons.AddImage(image);
                    // One picture per size: the devices one wins over the places one.
                    break;
                }
            }
        }
        // The first folder with a readable picture supplies the whole set; themes are not mixed.
        if (icons.GetSize() != 0)
            return icons;
    }
    return CImageSet();
}

const SystemIdentity* SystemIdentity::Get()
{
    static const SystemIdentity identity;
    return &identity;
}
