// The undo and redo history of a document or window: stacks of named groups
// of actions. An action restores an earlier state and, while it runs, records
// its own opposite, so undoing fills the redo stack and redoing the undo
// stack. Main thread only.
#pragma once

#include "NBroadcaster.h"
#include "NUndoGroup.h"

#include <deque>
#include <functional>

// Sent after every change of the stacks; the parameter is the manager.
inline constexpr NBroadcastMsg kNMsgUndoChanged = 'undo';

class NUndoManager : public NBroadcaster
{
public:
    NUndoManager() = default;
    NUndoManager(const NUndoManager&) = delete;
    NUndoManager& operator=(const NUndoManager&) = delete;

    // Empties both stacks without broadcasting.
    ~NUndoManager() override;

    // When enabled, appends the action to the open group; without an open
    // group the action forms a group of its own.
    void RecordUndo(const std::function<void()>& action);

    // The menu text of the group being recorded.
    void SetActionName(const NString& name);

    // The tag of the group being recorded (NUndoGroup::GetTag).
    void SetActionTag(const void* tag);

    // Removes every group of both stacks that carries the tag, leaving the
    // others in their order; broadcasts when one went.
    void RemoveTagged(const void* tag);

    // Opens a group: the actions recorded until EndGroup form one entry.
    void BeginGroup();

    // Closes the group. With coalesce only its first action is kept. A group
    // without actions is not pushed and leaves the redo stack alone.
    void EndGroup(bool coalesce = false);

    // Runs the newest group of the stack, moving its opposite onto the other
    // stack. Nothing happens when the stack is empty.
    void Undo();
    void Redo();

    // Empties both stacks and broadcasts.
    void Clear();

    bool CanUndo() const { return !mUndoStack.empty(); }
    bool CanRedo() const { return !mRedoStack.empty(); }

    // The name of the newest group of the stack; empty when there is none.
    NString GetUndoName() const;
    NString GetRedoName() const;

    bool IsUndoing() const { return mIsUndoing; }
    bool IsRedoing() const { return mIsRedoing; }

    // While disabled, RecordUndo ignores actions.
    bool IsEnabled() const { return mIsEnabled; }
    void SetEnabled(bool enabled) { mIsEnabled = enabled; }

    // The number of groups each stack keeps (the oldest are dropped); 0 for
    // no limit.
    int32_t GetLevelLimit() const { return mLevelLimit; }
    void SetLevelLimit(int32_t limit) { mLevelLimit = limit; }

private:
    using Stack = std::deque<NUndoGroup>;

    void Replay(Stack& stack, bool& flag);
    void ApplyLimit(Stack& stack);
    void BroadcastChange();

    bool mIsUndoing = false;
    bool mIsRedoing = false;
    bool mIsEnabled = true;
    bool mGroupOpen = false;
    int32_t mLevelLimit = 0;
    NUndoGroup mGroup;
    Stack mUndoStack;
    Stack mRedoStack;
};
