/*
 * Keeps the table of known types and answers lookups by identifier or by tag. The constructor
 * fills in the built-in types through the same AddType, AddParent and AddTag calls that later
 * registrations use. Each of the public operations on the table takes mLock for its whole run, and
 * none calls another while holding it. Tags are lower-cased both when stored and when searched
 * for, which makes FindByTag ignore ASCII case.
 */
#include "NUTIRegistry.h"

#include "StLock.h"

#include <string>

namespace
{
NUTIRegistry* gRegistry = nullptr;

// Tags are ASCII in practice; case mapping is ASCII-only throughout.
NString GetLower(const NString& text)
{
    // Only the bytes A to Z change, so the bytes of multi-byte UTF-8 characters pass through
    // intact, and the result does not depend on the locale.
    std::string s = text.GetUTF8();
    for (char& c : s)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return NString(s.data(), NIndex(s.size()), kNStringEncodingUTF8);
}
} // namespace

NUTIRegistry::NUTIRegistry() { AddBuiltInTypes(); }

NUTIRegistry::~NUTIRegistry() = default;

NUTIRegistry* NUTIRegistry::Get() { return NSingletonGet(&gRegistry); }

void NUTIRegistry::AddType(const NString& identifier, const NString& description, const NString& parent,
                           NUTITagKind kind, const NString& tag)
{
    StLock guard(mLock);
    auto found = mTypes.find(identifier);
    // Starting from an empty row drops the parents and tags an earlier registration had, including
    // those added by AddParent and AddTag.
    Row row;
    // A replaced row keeps its number and so its precedence in FindByTag; the counter advances
    // only for new identifiers.
    row.order = found != mTypes.end() ? found->second.order : mNextOrder++;
    row.description = description;
    // The parent is stored as given, without a check that it is registered itself.
    row.parents.push_back(parent);
    row.tags[kind] = GetLower(tag);
    mTypes[identifier] = row;
}

// A row holds one tag of each kind, so a second file extension replaces the first.
void NUTIRegistry::AddTag(const NString& identifier, NUTITagKind kind, const NString& tag)
{
    StLock guard(mLock);
    auto found = mTypes.find(identifier);
    if (found != mTypes.end())
        found->second.tags[kind] = GetLower(tag);
}

// Adds to the end without looking for duplicates, so repeating a call lists the parent twice.
void NUTIRegistry::AddParent(const NString& identifier, const NString& parent)
{
    StLock guard(mLock);
    auto found = mTypes.find(identifier);
    if (found != mTypes.end())
        found->second.parents.push_back(parent);
}

NString NUTIRegistry::GetDescription(const NString& identifier)
{
    StLock guard(mLock);
    auto found = mTypes.find(identifier);
    return found != mTypes.end() ? found->second.description : NString();
}

// An unknown identifier and a known one without a tag of this kind both give an empty string.
NString NUTIRegistry::GetTag(const NString& identifier, NUTITagKind kind)
{
    StLock guard(mLock);
    auto found = mTypes.find(identifier);
    if (found == mTypes.end())
        return NString();
    auto tag = found->second.tags.find(kind);
    return tag != found->second.tags.end() ? tag->second : NString();
}

// The copy lets a caller such as NUTI::ConformsTo walk the list after the lock has been released.
std::vector<NString> NUTIRegistry::GetParents(const NString& identifier)
{
    StLock guard(mLock);
    auto found = mTypes.find(identifier);
    return found != mTypes.end() ? found->second.parents : std::vector<NString>();
}

std::map<NUTITagKind, NString> NUTIRegistry::GetTags(const NString& identifier)
{
    StLock guard(mLock);
    auto found = mTypes.find(identifier);
    return found != mTypes.end() ? found->second.tags : std::map<NUTITagKind, NString>();
}

NString NUTIRegistry::FindByTag(NUTITagKind kind, const NString& value)
{
    NString lower = GetLower(value);
    StLock guard(mLock);
    // Of several rows with the tag, the one added first wins, whatever the
    // identifiers hash to.
    const NString* best = nullptr;
    // Has no meaning until best is set, which is why the loop tests best for null first.
    uint64_t bestOrder = 0;
    // The map is keyed by identifier, so a tag search has to visit every row. With matches
    // numbered 9 and 3, the row numbered 3 wins whichever is visited first.
    for (const auto& [identifier, row] : mTypes)
    {
        auto tag = row.tags.find(kind);
        if (tag != row.tags.end() && tag->second == lower && (best == nullptr || row.order < bestOrder))
        {
            best = &identifier;
            bestOrder = row.order;
        }
    }
    // best points at a key inside the map; the string is copied into the return value before the
    // guard releases the lock.
    return best != nullptr ? *best : NString();
}

void NUTIRegistry::AddBuiltInTypes()
{
    // One row of the table below. A null second parent, MIME type or extension means that the type
    // has none.
    struct BuiltIn
    {
        const char* identifier;
        const char* description;
        const char* parent;
        const char* secondParent;
        const char* mimeType;
        const char* extension;
    };
    // Literals rather than the global constants: the registry may be built
    // during static initialisation, before those exist.
    static const BuiltIn kTypes[] = {
        {"public.item", "", "", nullptr, nullptr, nullptr},
        {"public.content", "", "", nullptr, nullptr, nullptr},
        {"public.disk-image", "", "", nullptr, nullptr, nullptr},
        {"public.data", "", "public.item", nullptr, nullptr, nullptr},
        {"public.text", "", "public.item", nullptr, nullptr, nullptr},
        {"public.image", "Image", "public.data", "public.content", nullptr, nullptr},
        {"public.xml", "XML", "public.text", "public.content", nullptr, nullptr},
        {"public.gif", "GIF Image", "public.image", nullptr, "image/gif", "gif"},
        {"public.png", "PNG Image", "public.image", nullptr, "image/png", "png"},
        {"public.jpeg", "JPEG Image", "public.image", nullptr, "image/jpeg", "jpg"},
        {"public.kml", "Google KML", "public.xml", nullptr, "application/vnd.google-earth.kml+xml", "kml"},
        {"public.kmz", "Google KMZ", "public.data", nullptr, "application/vnd.google-earth.kmz", "kmz"},
        {"public.gpx", "GPX", "public.xml", nullptr, "application/gpx+xml", "gpx"},
        {"public.csv", "CSV", "public.text", nullptr, "text/csv", "csv"},
        {"com.apple.disk-image-udif", "Disk Image", "public.disk-image", nullptr,
         "application/x-apple-diskimage", "dmg"},
        {"public.iso-image", "ISO Disk Image", "public.disk-image", nullptr, "application/x-iso-image",
         "iso"},
    };
    // Table order sets precedence: numbering starts at 0, so public.png gets 8. Types registered
    // later get higher numbers and lose to these when they share a tag.
    for (const BuiltIn& type : kTypes)
    {
        NString identifier(type.identifier, -1, kNStringEncodingUTF8);
        NString parent(type.parent, -1, kNStringEncodingUTF8);
        // AddType has to come first, because AddParent and AddTag ignore identifiers that are not
        // in the table. It takes a single tag, so the extension is added separately.
        if (type.mimeType != nullptr)
            AddType(identifier, NString(type.description, -1, kNStringEncodingUTF8), parent,
                    kNUTITagKindMIMEType, NString(type.mimeType, -1, kNStringEncodingUTF8));
        else
            AddType(identifier, NString(type.description, -1, kNStringEncodingUTF8), parent, kNUTITagKindNone,
                    NString());
        if (type.secondParent != nullptr)
            AddParent(identifier, NString(type.secondParent, -1, kNStringEncodingUTF8));
        if (type.extension != nullptr)
            AddTag(identifier, kNUTITagKindFileExtension, NString(type.extension, -1, kNStringEncodingUTF8));
    }
}
