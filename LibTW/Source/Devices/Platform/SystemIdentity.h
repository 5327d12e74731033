// How the computer names and pictures itself, for the catalogue entry of the
// computer's own location device: the description is PRETTY_HOSTNAME of
// /etc/machine-info, else the host name; the icon is the icon theme's
// "computer" picture at 128 pixels when one is installed.
#pragma once

#include "CImageSet.h"
#include "NString.h"

#include <string>
#include <vector>

class SystemIdentity
{
public:
    // The system's own files.
    SystemIdentity();
    // Other files in their place (tests): the machine-info file, the host
    // name to fall back on (empty: the system's), the icon theme folders.
    SystemIdentity(const std::string& machineInfo, const NString& hostName,
                   const std::vector<std::string>& iconFolders);
    virtual ~SystemIdentity();

    // The computer's description; empty when nothing names it.
    virtual NString GetDescription() const;
    // Pictures of the computer; empty when the theme has none.
    virtual CImageSet GetIcon() const;

    // The process's identity.
    static const SystemIdentity* Get();

private:
    std::string mMachineInfo;
    NString mHostName;
    std::vector<std::string> mIconFolders;
};
