// A folder with the bundle layout: "Contents/Info.plist" (the information
// dictionary), "Contents/Resources" (resources; strings tables in
// "en.lproj/<table>.strings") and "Contents/Linux/<name>" or
// "Contents/Windows/<name>" (programs). The main bundle is the folder of the
// running executable (the folder above "Contents" when the executable lies
// in "Contents/Linux" or "Contents/Windows"); a link to the executable does
// not move it.
#pragma once

#include "NArray.h"
#include "NDictionary.h"
#include "NFile.h"
#include "NString.h"

class NBundle
{
public:
    // The bundle in a folder.
    explicit NBundle(const NFile& folder);

    // The empty identifier gives the main bundle; any other an invalid one.
    explicit NBundle(const NString& identifier = NString());
    virtual ~NBundle() = default;

    // The folder exists and is a folder.
    bool IsValid() const;
    NFile GetFile() const { return mFolder; }

    // "Contents/Resources" of the folder.
    NFile GetResourcesFolder() const;

    // The running executable for an empty name, else the program of that
    // name in "Contents/Linux" when it is there, otherwise in
    // "Contents/Windows".
    NFile GetExecutable(const NString& name = NString()) const;

    // The resource of that name (with "." and the type when the type is not
    // empty) in the resources folder or its sub-folder; nothing is looked up.
    // An empty name gives an empty file. In the main bundle a name beginning
    // with "/" is a complete path; other bundles refuse such names and
    // names or sub-folders with a ".." component, so that names read from
    // their files stay inside them.
    NFile FindResource(const NString& name, const NString& type = NString(),
                       const NString& subFolder = NString()) const;

    // The information dictionary, or with a key the dictionary under it.
    NDictionary GetInfoDictionary() const;
    NDictionary GetInfoDictionary(const NString& key) const;
    NString GetInfoString(const NString& key) const;
    bool GetInfoBoolean(const NString& key) const;
    NArray GetInfoArray(const NString& key) const;
    NString GetIdentifier() const;

    // The text of the key in the table ("Localizable" when empty; a
    // ".strings" suffix is dropped), else the default.
    NString GetLocalizedString(const NString& key, const NString& defaultText = NString(),
                               const NString& table = NString()) const;

    // The table, read on first use.
    NDictionary LoadStringsFile(const NString& table) const;

    // A strings file's text as a table: lines matching (.*?)\s*=\s*"(.*)";
    static NDictionary ParseStrings(const NString& text);

    // Points the main bundle at another folder (tests); an empty file goes
    // back to the executable's bundle.
    static void SetMainBundleFolder(const NFile& folder);

private:
    static NFile GetMainBundleFolder();

    NFile mFolder;
    bool mIsMain = false;
    mutable NFile mResources;
};

// The localised text of the key in the main bundle's table.
NString GetMainBundleString(const NString& key, const NString& defaultText = NString(),
                            const NString& table = NString());
