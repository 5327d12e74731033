// The common base of everything kept in the library: the five feature kinds
// and the three query kinds. It holds identity and descriptive text, knows
// which parts are in memory, loads missing ones from its library on demand and
// announces changes ('lomd') and deletion ('lorm') with itself (as a
// CLibraryObject pointer) as the argument.
#pragma once

#include "NAttributes.h"
#include "NBroadcaster.h"
#include "NDate.h"
#include "NString.h"
#include "NTypes.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CLibraryAccess;

// Class codes in memory.
inline constexpr int32_t kLibraryClassLine = 0;
inline constexpr int32_t kLibraryClassPolygon = 1;
inline constexpr int32_t kLibraryClassRoute = 2;
inline constexpr int32_t kLibraryClassTrack = 3;
inline constexpr int32_t kLibraryClassWaypoint = 4;
inline constexpr int32_t kLibraryClassContainer = 5;
inline constexpr int32_t kLibraryClassSimple = 6;
inline constexpr int32_t kLibraryClassSmart = 7;

// Parts that are loaded lazily, one bit each.
inline constexpr uint32_t kLibraryPartName = 1;
inline constexpr uint32_t kLibraryPartDescription = 2;
inline constexpr uint32_t kLibraryPartUrl = 4;
inline constexpr uint32_t kLibraryPartDateCreated = 8;
inline constexpr uint32_t kLibraryPartDateModified = 16;
inline constexpr uint32_t kLibraryPartBounds = 32;
inline constexpr uint32_t kLibraryPartStyle = 64;
inline constexpr uint32_t kLibraryPartType = 128;
inline constexpr uint32_t kLibraryPartArea = 256;
inline constexpr uint32_t kLibraryPartDistance = 512;
inline constexpr uint32_t kLibraryPartDuration = 1024;
inline constexpr uint32_t kLibraryPartGeometry = 2048;
inline constexpr uint32_t kLibraryPartMemberIds = 4096;
inline constexpr uint32_t kLibraryPartCriterion = 8192;

// Attribute bits (LibraryObjectAttribute).
inline constexpr NBitfield kLibraryObjectLocked = 1;
inline constexpr NBitfield kLibraryObjectModified = 2;
inline constexpr NBitfield kLibraryObjectDeleted = 4;
inline constexpr NBitfield kLibraryObjectAdding = 8;
inline constexpr NBitfield kLibraryObjectLoading = 16;
inline constexpr NBitfield kLibraryObjectRecomputing = 32;
inline constexpr NBitfield kLibraryObjectTransient = 64; // shown on a map, never stored
inline constexpr NBitfield kLibraryObjectEditing = 128;  // being edited by a map tool

// Messages, argument the CLibraryObject.
inline constexpr NBroadcastMsg kMsgLibraryObjectModified = 'lomd';
inline constexpr NBroadcastMsg kMsgLibraryObjectRemoved = 'lorm';

class CLibraryObject : public NBroadcaster, public NAttributes
{
public:
    explicit CLibraryObject(int32_t classCode);
    CLibraryObject(const CLibraryObject&) = delete;
    CLibraryObject& operator=(const CLibraryObject&) = delete;
    ~CLibraryObject() override;

    // A new free object of the same class copying this one (id 0, no library).
    virtual CLibraryObject* Clone() const = 0;
    // Makes this object a copy of another of the same class.
    virtual void CopyFrom(const CLibraryObject* other) = 0;
    virtual bool HasReferences() const { return false; }
    virtual void ResolveReferences(const std::map<int64_t, CLibraryObject*>& objects) { (void)objects; }
    virtual void SetDatabase(CLibraryAccess* library) { mLibrary = library; }
    // Name, description, url and both dates, each through its setter.
    virtual void CopyAttributes(const CLibraryObject* other);

    int32_t GetClass() const { return mClass; }
    bool IsClass(int32_t code) const { return mClass == code; }

    int64_t GetId() const { return mId; }
    void SetId(int64_t id) { mId = id; }

    CLibraryAccess* GetDatabase() const { return mLibrary; }

    // Asks the library for the parts of the mask when none of them is in
    // memory. While the object is being added every asked part counts as
    // loaded. A part the library is loading now is not asked for again (the
    // store fills it through calls that look at the part themselves).
    void EnsureLoaded(uint32_t mask) const;
    uint32_t GetLoadedParts() const { return mLoadedParts; }
    // Marks parts present without a modification (the stores' setters).
    void AddLoadedParts(uint32_t mask) { mLoadedParts |= mask; }

    NString GetName() const;
    NString GetDescription() const;
    NString GetUrl() const;
    NDate GetDateCreated() const;
    NDate GetDateModified() const;

    void SetName(const NString& name);
    void SetDescription(const NString& description);
    void SetUrl(const NString& url);
    void SetDateCreated(const NDate& date);
    // Stores the date and marks part 16 present; no modification.
    void SetDateModified(const NDate& date);

    // Adds the parts to the loaded mask, then MarkModified.
    void MarkPartModified(uint32_t mask);
    // Nothing while deleted, loading/copying or recomputing; otherwise the
    // modification date becomes now, attribute 2 is set and 'lomd' sent.
    void MarkModified();
    // Sets attribute 4 and sends 'lorm', the first time only.
    void MarkDeleted();

    // Attribute 4, 16 or 32: changes are not modifications.
    bool IsQuiet() const
    {
        return IsSet(kLibraryObjectDeleted | kLibraryObjectLoading | kLibraryObjectRecomputing);
    }

private:
    // Tells the library first (see CLibraryAccess::ObjectChanged), then the
    // listeners.
    void Announce(NBroadcastMsg message);

    mutable uint32_t mLoadedParts = 0;
    mutable uint32_t mPartsLoading = 0; // asked of the library right now
    CLibraryAccess* mLibrary = nullptr;
    int32_t mClass;
    int64_t mId = 0;
    // Most objects have neither description nor url: the two live apart,
    // made when one of them is first set to a text.
    struct Notes
    {
        NString description;
        NString url;
    };

    NString mName;
    std::unique_ptr<Notes> mNotes;
    NTime mDateCreated = NDate().GetTimeInterval();
    NTime mDateModified = mDateCreated; // the clock is read once
};

// Sets an attribute for a scope (loading or copying, recomputing) and clears
// it at the end unless it was set before.
class StLibraryObjectAttribute
{
public:
    StLibraryObjectAttribute(CLibraryObject* object, NBitfield attribute)
        : mObject(object), mAttribute(attribute), mWasSet(object->IsSet(attribute))
    {
        mObject->SetAttributes(mAttribute);
    }
    ~StLibraryObjectAttribute()
    {
        if (!mWasSet)
            mObject->ClearAttributes(mAttribute);
    }
    StLibraryObjectAttribute(const StLibraryObjectAttribute&) = delete;
    StLibraryObjectAttribute& operator=(const StLibraryObjectAttribute&) = delete;

private:
    CLibraryObject* mObject;
    NBitfield mAttribute;
    bool mWasSet;
};

// Helpers over lists of library objects (ordered vectors of pointers).

// The objects of that class, in list order.
template <class T> std::vector<T*> FilterObjectsByClass(const std::vector<T*>& list, int32_t code)
{
    std::vector<T*> result;
    for (T* object : list)
        if (object->IsClass(code))
            result.push_back(object);
    return result;
}

// Destroys every object of the list and empties it.
template <class T> void DeleteObjects(std::vector<T*>& list)
{
    std::vector<T*> doomed;
    doomed.swap(list);
    for (T* object : doomed)
        delete object;
}

// Class code to the objects of that class, each list in input order.
template <class T> std::map<int32_t, std::vector<T*>> GroupObjectsByClass(const std::vector<T*>& list)
{
    std::map<int32_t, std::vector<T*>> result;
    for (T* object : list)
        result[object->GetClass()].push_back(object);
    return result;
}

template <class T> std::vector<int64_t> GetObjectIds(const std::vector<T*>& list)
{
    std::vector<int64_t> ids;
    ids.reserve(list.size());
    for (const T* object : list)
        ids.push_back(object->GetId());
    return ids;
}

// A later object with the same id replaces an earlier one.
template <class T> std::map<int64_t, CLibraryObject*> MapObjectsById(const std::vector<T*>& list)
{
    std::map<int64_t, CLibraryObject*> result;
    for (T* object : list)
        result[object->GetId()] = object;
    return result;
}

// Same length and, sorted by pointer, the same objects.
template <class T> bool ObjectListsEqual(const std::vector<T*>& a, const std::vector<T*>& b)
{
    if (a.size() != b.size())
        return false;
    std::vector<T*> sortedA(a), sortedB(b);
    std::sort(sortedA.begin(), sortedA.end(), std::less<T*>());
    std::sort(sortedB.begin(), sortedB.end(), std::less<T*>());
    return sortedA == sortedB;
}

// With keepOrder the first occurrence of each id stays in its place;
// without, the ids come back sorted ascending.
void RemoveDuplicateIds(std::vector<int64_t>& ids, bool keepOrder);
