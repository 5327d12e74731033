// The process-wide table of type identifiers: each with a description, its
// parents and its tags (a MIME type, a file extension), and the reverse
// lookup from a tag to its identifier. Every operation holds the registry's
// lock and returns copies.
#pragma once

#include "NMutexLock.h"
#include "NSingleton.h"
#include "NString.h"
#include "NUTI.h"

#include <cstdint>
#include <map>
#include <vector>

class NUTIRegistry : public NSingleton
{
public:
    NUTIRegistry();
    ~NUTIRegistry() override;

    // The registry, built with the framework's types on first use.
    static NUTIRegistry* Get();

    // Stores (or replaces whole) a row with one parent and one tag.
    void AddType(const NString& identifier, const NString& description, const NString& parent,
                 NUTITagKind kind, const NString& tag);
    // Sets a known row's tag of the kind (lower-cased); unknown rows are left.
    void AddTag(const NString& identifier, NUTITagKind kind, const NString& tag);
    // Appends a parent to a known row.
    void AddParent(const NString& identifier, const NString& parent);

    NString GetDescription(const NString& identifier);
    NString GetTag(const NString& identifier, NUTITagKind kind);
    std::vector<NString> GetParents(const NString& identifier);
    std::map<NUTITagKind, NString> GetTags(const NString& identifier);

    // The identifier whose tag of the kind equals the lower-cased value: of
    // several, the one registered first. Empty when none.
    NString FindByTag(NUTITagKind kind, const NString& value);

private:
    struct Row
    {
        uint64_t order = 0;
        NString description;
        std::vector<NString> parents;
        std::map<NUTITagKind, NString> tags;
    };

    // Hash order, then text order.
    struct CompareByHash
    {
        bool operator()(const NString& a, const NString& b) const
        {
            if (a.GetHash() != b.GetHash())
                return a.GetHash() < b.GetHash();
            return a.Compare(b) < 0;
        }
    };

    void AddBuiltInTypes();

    NMutexLock mLock;
    std::map<NString, Row, CompareByHash> mTypes;
    uint64_t mNextOrder = 0;
};
