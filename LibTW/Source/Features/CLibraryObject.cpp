/*
 * Keeps an object's texts and dates in step with two bit masks, one for parts in memory and one
 * for parts being fetched. A getter goes through EnsureLoaded, which may call the library before
 * the member is read. Setters store first and then mark the part present, so that a later read
 * does not fetch it again over the new value. Except for the modification date, they end in
 * MarkModified, which stamps the time and announces the change.
 */
#include "CLibraryObject.h"

#include "CLibraryAccess.h"
#include "RemoveDuplicateIDs.h"

CLibraryObject::CLibraryObject(int32_t classCode) : mClass(classCode) {}

// The derived class is already destroyed here, so whoever hears 'lorm' now may use the pointer
// only as a CLibraryObject. An object marked deleted earlier sends nothing more.
CLibraryObject::~CLibraryObject() { MarkDeleted(); }

void CLibraryObject::CopyAttributes(const CLibraryObject* other)
{
    SetName(other->GetName());
    SetDescription(other->GetDescription());
    SetUrl(other->GetUrl());
    SetDateCreated(other->GetDateCreated());
    // Must come last: each setter above may stamp the current time through MarkModified, which
    // would overwrite the copied date.
    SetDateModified(other->GetDateModified());
}

void CLibraryObject::EnsureLoaded(uint32_t mask) const
{
    if (mLibrary == nullptr || (mLoadedParts & mask) != 0 || (mPartsLoading & mask) != 0)
        return;
    if (IsSet(kLibraryObjectAdding))
    {
        // Not in the file yet: nothing to load, the memory holds it all.
        mLoadedParts |= mask;
        return;
    }
    // The bit stays set during the call, so a getter used inside LoadParts returns the member as
    // it stands instead of recursing.
    mPartsLoading |= mask;
    mLibrary->LoadParts(const_cast<CLibraryObject*>(this), mask);
    mPartsLoading &= ~mask;
}

NString CLibraryObject::GetName() const
{
    EnsureLoaded(kLibraryPartName);
    return mName;
}

NString CLibraryObject::GetDescription() const
{
    EnsureLoaded(kLibraryPartDescription);
    return mNotes != nullptr ? mNotes->description : NString();
}

NString CLibraryObject::GetUrl() const
{
    EnsureLoaded(kLibraryPartUrl);
    return mNotes != nullptr ? mNotes->url : NString();
}

NDate CLibraryObject::GetDateCreated() const
{
    EnsureLoaded(kLibraryPartDateCreated);
    return NDate(mDateCreated);
}

NDate CLibraryObject::GetDateModified() const
{
    EnsureLoaded(kLibraryPartDateModified);
    return NDate(mDateModified);
}

void CLibraryObject::SetName(const NString& name)
{
    mName = name;
    MarkPartModified(kLibraryPartName);
}

void CLibraryObject::SetDescription(const NString& description)
{
    // Clearing a text that was never set allocates nothing, yet the part still counts as loaded.
    if (mNotes == nullptr && !description.IsEmpty())
        mNotes = std::make_unique<Notes>();
    if (mNotes != nullptr)
        mNotes->description = description;
    MarkPartModified(kLibraryPartDescription);
}

void CLibraryObject::SetUrl(const NString& url)
{
    if (mNotes == nullptr && !url.IsEmpty())
        mNotes = std::make_unique<Notes>();
    if (mNotes != nullptr)
        mNotes->url = url;
    MarkPartModified(kLibraryPartUrl);
}

void CLibraryObject::SetDateCreated(const NDate& date)
{
    mDateCreated = date.GetTimeInterval();
    MarkPartModified(kLibraryPartDateCreated);
}

void CLibraryObject::SetDateModified(const NDate& date)
{
    mDateModified = date.GetTimeInterval();
    // Sets the bit directly: MarkModified calls this method, so going through MarkPartModified
    // would recurse.
    mLoadedParts |= kLibraryPartDateModified;
}

void CLibraryObject::MarkPartModified(uint32_t mask)
{
    // Done even while the object is quiet, so filling it through the setters records its parts
    // without a new date or message.
    mLoadedParts |= mask;
    MarkModified();
}

void CLibraryObject::MarkModified()
{
    if (IsQuiet())
        return;
    SetDateModified(NDate());
    SetAttributes(kLibraryObjectModified);
    Announce(kMsgLibraryObjectModified);
}

void CLibraryObject::MarkDeleted()
{
    if (IsSet(kLibraryObjectDeleted))
        return;
    // Set before the announcement: a nested call then returns at once, and changes made by
    // listeners no longer count as modifications.
    SetAttributes(kLibraryObjectDeleted);
    Announce(kMsgLibraryObjectRemoved);
}

void CLibraryObject::Announce(NBroadcastMsg message)
{
    if (mLibrary != nullptr && IsBroadcasting())
        mLibrary->ObjectChanged(this, message);
    BroadcastMessage(message, this);
}

void RemoveDuplicateIds(std::vector<int64_t>& ids, bool keepOrder) { RemoveDuplicateIDs(ids, keepOrder); }
