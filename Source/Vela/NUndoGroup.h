// One named entry of the undo or redo history: the actions that together
// restore the state from before a user action, in the order recorded.
#pragma once

#include "NString.h"

#include <functional>
#include <vector>

class NUndoGroup
{
public:
    // The menu text of the group.
    NString GetName() const { return mName; }
    void SetName(const NString& name) { mName = name; }

    // Who recorded the group (null for nobody in particular), so that its
    // recorder can take its own groups out of the history again.
    const void* GetTag() const { return mTag; }
    void SetTag(const void* tag) { mTag = tag; }

    bool IsEmpty() const { return mActions.empty(); }
    NIndex GetSize() const { return NIndex(mActions.size()); }

    void AddAction(const std::function<void()>& action) { mActions.push_back(action); }

    // Keeps only the first action recorded, the one that restores the state
    // from before the group began.
    void KeepFirstAction();

    // Drops the actions; the name stays.
    void ClearActions() { mActions.clear(); }

    // Drops the name, the tag and the actions.
    void Clear();

    // Runs the actions from the last recorded to the first. An empty action
    // raises std::bad_function_call.
    void Perform() const;

private:
    NString mName;
    const void* mTag = nullptr;
    std::vector<std::function<void()>> mActions;
};
