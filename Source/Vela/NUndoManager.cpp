/*
 * Collects recorded actions into groups and keeps finished groups on an undo and a redo stack.
 * Undo and Redo take the top group and run it with a new group open, so whatever the actions
 * record through RecordUndo becomes the step in the opposite direction. EndGroup picks the stack
 * from the flag that Replay sets.
 */
#include "NUndoManager.h"

NUndoManager::~NUndoManager()
{
    mUndoStack.clear();
    mRedoStack.clear();
}

void NUndoManager::RecordUndo(const std::function<void()>& action)
{
    if (!mIsEnabled)
        return;

    if (mGroupOpen)
    {
        mGroup.AddAction(action);
        return;
    }

    // A lone action becomes a group of its own.
    BeginGroup();
    mGroup.AddAction(action);
    EndGroup(false);
}

void NUndoManager::SetActionName(const NString& name) { mGroup.SetName(name); }

void NUndoManager::SetActionTag(const void* tag) { mGroup.SetTag(tag); }

void NUndoManager::RemoveTagged(const void* tag)
{
    size_t removed = 0;
    for (Stack* stack : {&mUndoStack, &mRedoStack})
    {
        const size_t before = stack->size();
        std::erase_if(*stack, [tag](const NUndoGroup& group) { return group.GetTag() == tag; });
        removed += before - stack->size();
    }
    if (removed != 0)
        BroadcastChange();
}

void NUndoManager::BeginGroup()
{
    mGroupOpen = true;
    // Only the actions are dropped, so a name or tag set before the group began still applies to
    // it.
    mGroup.ClearActions();
}

void NUndoManager::EndGroup(bool coalesce)
{
    // A group that recorded nothing changes no stack: pushing it would make
    // an undo step that does nothing, and would throw the redo history away.
    if (!mGroup.IsEmpty())
    {
        if (mIsUndoing)
            mRedoStack.push_back(mGroup);
        else if (mIsRedoing)
            mUndoStack.push_back(mGroup);
        else
        {
            if (coalesce)
                mGroup.KeepFirstAction();
            mUndoStack.push_back(mGroup);
            // A new action departs from the state the redo steps were recorded against.
            mRedoStack.clear();
        }

        ApplyLimit(mUndoStack);
        ApplyLimit(mRedoStack);
        BroadcastChange();
    }

    mGroupOpen = false;
    mGroup.Clear();
}

void NUndoManager::Undo() { Replay(mUndoStack, mIsUndoing); }

void NUndoManager::Redo() { Replay(mRedoStack, mIsRedoing); }

void NUndoManager::Replay(Stack& stack, bool& flag)
{
    if (stack.empty())
        return;

    // The group is copied and removed before it runs, because its actions may change the stacks.
    NUndoGroup group = stack.back();
    stack.pop_back();

    // The flag and the group are reset even when an action throws.
    struct StReplay
    {
        NUndoManager& manager;
        bool& flag;
        ~StReplay()
        {
            flag = false;
            manager.mGroupOpen = false;
            manager.mGroup.Clear();
        }
    } replay{*this, flag};

    flag = true;
    BeginGroup();
    group.Perform();
    // Set after the actions have run, so the opposite step carries this group's name and tag.
    SetActionName(group.GetName());
    SetActionTag(group.GetTag());
    EndGroup(false);
    flag = false;

    // EndGroup stays silent when nothing was recorded, yet the stack has still lost a group.
    BroadcastChange();
}

void NUndoManager::Clear()
{
    mUndoStack.clear();
    mRedoStack.clear();
    BroadcastChange();
}

NString NUndoManager::GetUndoName() const
{
    return mUndoStack.empty() ? NString() : mUndoStack.back().GetName();
}

NString NUndoManager::GetRedoName() const
{
    return mRedoStack.empty() ? NString() : mRedoStack.back().GetName();
}

void NUndoManager::ApplyLimit(Stack& stack)
{
    // A limit of zero or less means no limit; otherwise the oldest groups go first.
    if (mLevelLimit <= 0)
        return;
    while (stack.size() > size_t(mLevelLimit))
        stack.pop_front();
}

void NUndoManager::BroadcastChange() { BroadcastMessage(kNMsgUndoChanged, this); }
