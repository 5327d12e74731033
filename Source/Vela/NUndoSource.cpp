#include "NUndoSource.h"

#include "NUndoManager.h"

namespace
{
// FALLBACK until the bundle code is on this branch: the localised text of an
// undo name from the main bundle's default table, with the name as default.
// Replace with GetMainBundleString(name, name, "").
NString GetLocalizedUndoName(const NString& name)
{
    return name;
}
} // namespace

void NUndoSource::RecordUndo(const std::function<void()>& action, const NString& name, bool localise)
{
    NString theName = name;
    if (localise && !theName.IsEmpty())
        theName = GetLocalizedUndoName(theName);

    NUndoManager* manager = GetUndoManager();
    if (manager == nullptr)
        return;

    if (!theName.IsEmpty())
        manager->SetActionName(theName);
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

void NUndoSource::ClearUndo()
{
    NUndoManager* manager = GetUndoManager();
    if (manager != nullptr)
        manager->Clear();
}
