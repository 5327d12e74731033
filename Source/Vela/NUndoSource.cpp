/*
 * Forwards undo recording, grouping and clearing to the manager that the virtual GetUndoManager
 * returns at each call. Without a manager every call does nothing.
 */
#include "NUndoSource.h"

#include "NBundle.h"
#include "NUndoManager.h"

void NUndoSource::RecordUndo(const std::function<void()>& action, const NString& name, bool localise,
                             const void* tag)
{
    NString theName = name;
    if (localise && !theName.IsEmpty())
        theName = GetMainBundleString(theName, theName, "");

    NUndoManager* manager = GetUndoManager();
    if (manager == nullptr)
        return;

    // Name and tag go in before the action: outside an open group the action forms a complete
    // group at once, so setting them afterwards would miss it.
    if (!theName.IsEmpty())
        manager->SetActionName(theName);
    if (tag != nullptr)
        manager->SetActionTag(tag);
    manager->RecordUndo(action);
}

void NUndoSource::GroupUndo(bool begin, bool coalesce)
{
    NUndoManager* manager = GetUndoManager();
    if (manager == nullptr)
        return;
    if (begin)
        manager->BeginGroup();
    else
        manager->EndGroup(coalesce);
}

void NUndoSource::RemoveUndo(const void* tag)
{
    if (NUndoManager* manager = GetUndoManager())
        manager->RemoveTagged(tag);
}

void NUndoSource::ClearUndo()
{
    NUndoManager* manager = GetUndoManager();
    if (manager != nullptr)
        manager->Clear();
}
