/*
 * Checks the undo and redo stacks with actions that record their own opposite while they run. What
 * is recorded during an undo goes to the redo stack, and otherwise to the undo stack, so one
 * method such as Model::Set serves both directions. Groups, names, tags, the level limit and the
 * change messages are checked on top of this. The actions capture locals by reference, so these
 * must live as long as an action can still be run.
 */
#include "NListener.h"
#include "NUndoManager.h"
#include "NUndoSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
struct UndoListener : NListener
{
    int count = 0;
    void DoMessage(NBroadcastMsg message, void*) override
    {
        if (message == kNMsgUndoChanged)
            count++;
    }
};

// A value whose changes record their opposite, as models do.
struct Model
{
    NUndoManager& manager;
    int value = 0;

    void Set(int newValue)
    {
        int old = value;
        // Records the old value before it is replaced. With the value at 3, Undo calls Set(2),
        // which records Set(3) for Redo.
        manager.RecordUndo([this, old] { Set(old); });
        value = newValue;
    }
};
} // namespace

TEST(NUndoManager, SingleActionsAndRedo)
{
    NUndoManager manager;
    Model model{manager};
    model.Set(1);
    model.Set(2);
    model.Set(3);
    EXPECT_TRUE(manager.CanUndo());
    EXPECT_FALSE(manager.CanRedo());

    UndoListener listener;
    manager.AddListener(&listener);
    manager.Undo();
    EXPECT_EQ(model.value, 2);
    EXPECT_TRUE(manager.CanRedo());
    // An undone step that records its opposite sends two messages. One that records nothing sends
    // a single message, as the test of tagged groups counts on.
    EXPECT_EQ(listener.count, 2);

    manager.Redo();
    EXPECT_EQ(model.value, 3);
    EXPECT_EQ(listener.count, 4);

    manager.Undo();
    manager.Undo();
    EXPECT_EQ(model.value, 1);
    manager.Redo();
    EXPECT_EQ(model.value, 2);
    EXPECT_TRUE(manager.CanRedo());

    // A new action empties the redo stack.
    model.Set(9);
    EXPECT_FALSE(manager.CanRedo());
    // The stack now holds the ways back to 0, 1 and 2, so three undos lead from 9 over 2 and 1 to
    // 0.
    manager.Undo();
    manager.Undo();
    manager.Undo();
    EXPECT_EQ(model.value, 0);
    EXPECT_FALSE(manager.CanUndo());

    listener.count = 0;
    manager.Clear();
    EXPECT_FALSE(manager.CanRedo());
    EXPECT_EQ(listener.count, 1);
}

TEST(NUndoManager, GroupsRunInReverseAndCoalesce)
{
    NUndoManager manager;
    std::string order;
    manager.BeginGroup();
    manager.RecordUndo([&] { order += "P"; });
    manager.RecordUndo([&] { order += "Q"; });
    manager.RecordUndo([&] { order += "R"; });
    // Without coalescing the group keeps every action and runs them from last to first.
    manager.EndGroup(false);
    manager.Undo();
    EXPECT_EQ(order, "RQP");

    order.clear();
    manager.BeginGroup();
    manager.RecordUndo([&] { order += "P"; });
    manager.RecordUndo([&] { order += "Q"; });
    manager.RecordUndo([&] { order += "R"; });
    // Coalescing keeps only the first action. For repeated changes of one value that is enough:
    // after 0, 1, 2, 3 the first recorded action already restores 0.
    manager.EndGroup(true);
    manager.Undo();
    EXPECT_EQ(order, "P");
}

TEST(NUndoManager, NothingRecordedChangesNothing)
{
    NUndoManager manager;
    Model model{manager};
    model.Set(1);
    model.Set(2);
    manager.Undo();
    ASSERT_TRUE(manager.CanRedo());

    UndoListener listener;
    manager.AddListener(&listener);

    // Disabled: nothing recorded, no message, redo kept.
    manager.SetEnabled(false);
    // The value becomes 5 without a record, so the one step left on the undo stack later leads
    // from 5 straight to 0.
    model.Set(5);
    manager.SetEnabled(true);
    EXPECT_EQ(listener.count, 0);
    EXPECT_TRUE(manager.CanRedo());

    // An empty group is not pushed and keeps the redo stack.
    manager.BeginGroup();
    manager.EndGroup(false);
    EXPECT_TRUE(manager.CanRedo());
    EXPECT_EQ(listener.count, 0);
    manager.Undo();
    EXPECT_EQ(model.value, 0);
    EXPECT_FALSE(manager.CanUndo());

    // Empty stacks are safe.
    NUndoManager empty;
    empty.Undo();
    empty.Redo();
    EXPECT_FALSE(empty.CanUndo());
    EXPECT_TRUE(empty.GetUndoName().IsEmpty());
    EXPECT_TRUE(empty.GetRedoName().IsEmpty());
}

TEST(NUndoManager, LevelLimitKeepsThatManyGroups)
{
    NUndoManager manager;
    manager.SetLevelLimit(3);
    EXPECT_EQ(manager.GetLevelLimit(), 3);
    Model model{manager};
    for (int i = 1; i <= 5; i++)
        model.Set(i);
    // Five changes record the ways back to 0, 1, 2, 3 and 4. With a limit of 3 the two oldest are
    // dropped, so undoing ends at 2.
    int undone = 0;
    while (manager.CanUndo())
    {
        manager.Undo();
        undone++;
    }
    EXPECT_EQ(undone, 3);
    EXPECT_EQ(model.value, 2);
}

TEST(NUndoManager, NamesAndFlags)
{
    NUndoManager manager;
    NUndoSource source;
    source.RecordUndo([] {}, "ignored", false); // no manager yet
    source.SetUndoManager(&manager);
    EXPECT_EQ(source.GetUndoManager(), &manager);

    bool sawUndoing = false;
    // The flags are read inside the action because they hold only while it runs.
    source.RecordUndo([&] { sawUndoing = manager.IsUndoing() && !manager.IsRedoing(); }, "x", false);
    EXPECT_EQ(manager.GetUndoName(), NString("x"));
    manager.Undo();
    EXPECT_TRUE(sawUndoing);
    EXPECT_FALSE(manager.IsUndoing());

    // The opposite recorded while undoing carries the group's name.
    source.RecordUndo([&] { manager.RecordUndo([] {}); }, "Move", true);
    manager.Undo();
    EXPECT_EQ(manager.GetRedoName(), NString("Move"));

    source.GroupUndo(true);
    source.RecordUndo([] {}, "a", false);
    source.RecordUndo([] {}, "b", false);
    source.GroupUndo(false, true);
    // Of several names given within a group, the last one stays.
    EXPECT_EQ(manager.GetUndoName(), NString("b"));

    source.ClearUndo();
    EXPECT_FALSE(manager.CanUndo());
    EXPECT_FALSE(manager.CanRedo());
}

TEST(NUndoManager, EmptyActionThrowsAndLeavesTheManagerSound)
{
    NUndoManager manager;
    // An empty function is accepted here and throws only when it is called.
    manager.RecordUndo(std::function<void()>());
    EXPECT_THROW(manager.Undo(), std::bad_function_call);
    // The flag has to be cleared even when an action throws. Otherwise the next recorded action
    // would be taken for an opposite and go to the redo stack.
    EXPECT_FALSE(manager.IsUndoing());
    manager.RecordUndo([] {});
    EXPECT_TRUE(manager.CanUndo());
}

TEST(NUndoManager, TaggedGroupsGoAloneAndKeepTheirTagThroughUndoAndRedo)
{
    NUndoManager manager;
    NUndoSource source;
    source.SetUndoManager(&manager);
    int own = 0, other = 0;
    // The address of this local serves as the tag.
    const int tag = 0;
    // A tagged step records its opposite with the same tag, as tools do.
    std::function<void()> record = [&]
    {
        // The action calls record again through a reference, so record must still exist whenever
        // the step is undone or redone.
        source.RecordUndo(
            [&]
            {
                own++;
                record();
            },
            "Own", false, &tag);
    };
    manager.RecordUndo([&] { other--; });
    record();
    manager.RecordUndo([&] { other -= 10; });
    record();
    manager.Undo(); // the newest own step goes to the redo stack, still tagged
    EXPECT_EQ(own, 1);
    EXPECT_EQ(manager.GetRedoName(), "Own");

    UndoListener listener;
    manager.AddListener(&listener);
    // Takes the tagged steps off both stacks, here one from each, with a single message for the
    // whole change.
    source.RemoveUndo(&tag);
    EXPECT_EQ(listener.count, 1);
    EXPECT_FALSE(manager.CanRedo());
    // The user's own steps stay, in their order.
    manager.Undo();
    // The newer plain step runs first and takes off 10, then the older one takes off 1, giving
    // -11.
    EXPECT_EQ(other, -10);
    manager.Undo();
    EXPECT_EQ(other, -11);
    EXPECT_FALSE(manager.CanUndo());
    // Removed steps are dropped without being run.
    EXPECT_EQ(own, 1);

    // Nothing of the tag left: no broadcast.
    source.RemoveUndo(&tag);
    // One message came from the first removal and one from each of the two undos, whose actions
    // record no opposite.
    EXPECT_EQ(listener.count, 3);
}
