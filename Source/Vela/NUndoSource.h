// The mix-in through which models and widgets record into the undo manager
// of the window that shows them. The source does not own the manager.
#pragma once

#include "NString.h"

#include <functional>

class NUndoManager;

class NUndoSource
{
public:
    NUndoSource() = default;
    virtual ~NUndoSource() = default;

    // The stored manager; subclasses may find the manager of their window.
    virtual NUndoManager* GetUndoManager() const { return mUndoManager; }
    void SetUndoManager(NUndoManager* manager) { mUndoManager = manager; }

    // Records the action under the name (localised from the main bundle when
    // asked) and the tag in the manager, when there is one.
    void RecordUndo(const std::function<void()>& action, const NString& name = NString(),
                    bool localise = true, const void* tag = nullptr);

    // Takes the groups recorded with the tag out of both stacks.
    void RemoveUndo(const void* tag);

    // Opens a group (begin) or closes it (with coalesce).
    void GroupUndo(bool begin, bool coalesce = false);

    void ClearUndo();

private:
    NUndoManager* mUndoManager = nullptr;
};
