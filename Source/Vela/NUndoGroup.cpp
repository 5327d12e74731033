/*
 * Replays a group's actions newest first, since later changes were made on top of earlier ones.
 */
#include "NUndoGroup.h"

void NUndoGroup::KeepFirstAction()
{
    if (mActions.size() > 1)
        mActions.resize(1);
}

void NUndoGroup::Clear()
{
    mName = NString();
    mTag = nullptr;
    mActions.clear();
}

void NUndoGroup::Perform() const
{
    for (auto it = mActions.rbegin(); it != mActions.rend(); ++it)
        (*it)();
}
