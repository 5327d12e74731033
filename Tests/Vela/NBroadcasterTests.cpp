/*
 * Checks who receives a broadcast, in what order, and what happens when the set of listeners
 * changes while one is under way. The TestListener objects write down each message and can run an
 * action from inside DoMessage, which is how the tests remove, add or delete objects in
 * mid-broadcast. Delivery goes by listener address, and addresses differ from run to run, so tests
 * that need a known order sort or compare the pointers first. Destroying a broadcaster also sends
 * a message, so the recorded lists may hold more than the test's own broadcasts.
 */
#include "NBroadcaster.h"
#include "NListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr NBroadcastMsg kMsgTest = 'test';

// Records what it receives in a shared log, and runs an optional action.
class TestListener : public NListener
{
public:
    // Without a log the listener still fills its own two vectors; the log is needed just to
    // compare the order across listeners.
    TestListener(std::vector<std::pair<TestListener*, NBroadcastMsg>>* log = nullptr) : mLog(log) {}

    // Everything is recorded before the action runs, and no member is touched after it, because
    // the object may be gone by then.
    void DoMessage(NBroadcastMsg message, void* param) override
    {
        messages.push_back(message);
        params.push_back(param);
        if (mLog != nullptr)
            mLog->push_back({this, message});
        if (action)
        {
            // The copy on the stack keeps the closure and its captures alive while it runs.
            // Calling the member directly would destroy the running function as soon as it deleted
            // its listener.
            auto run = action; // the action may delete this listener
            run(message);
        }
    }

    std::vector<NBroadcastMsg> messages;
    std::vector<void*> params;
    // Runs for whatever message arrives, including kNMsgBroadcasterDestroyed, so an action meant
    // for one message has to test its argument.
    std::function<void(NBroadcastMsg)> action;

private:
    std::vector<std::pair<TestListener*, NBroadcastMsg>>* mLog;
};

// Counts one kind of message, since a listener's list can also hold the notice that a broadcaster
// was destroyed.
size_t Count(const TestListener& l, NBroadcastMsg message)
{
    size_t n = 0;
    for (NBroadcastMsg m : l.messages)
        n += m == message ? 1 : 0;
    return n;
}
} // namespace

TEST(NBroadcaster, DeliversOnceInAddressOrder)
{
    EXPECT_EQ(kNMsgBroadcasterDestroyed, 0xDEADDEADu);
    // Pins the byte order of four-character constants: 'p' is 0x70 and lands in the top byte, 'h'
    // is 0x68 and lands in the lowest.
    EXPECT_EQ(NBroadcastMsg('pvch'), 0x70766368u);

    // Declared before the listeners and the broadcaster so that it is destroyed after them: the
    // broadcaster's destructor still sends a message, which the listeners append here.
    std::vector<std::pair<TestListener*, NBroadcastMsg>> log;
    std::vector<std::unique_ptr<TestListener>> listeners;
    NBroadcaster b;
    for (int i = 0; i < 20; i++)
    {
        listeners.push_back(std::make_unique<TestListener>(&log));
        b.AddListener(listeners.back().get());
        // The second registration must have no effect: 20 listeners give 20 log entries below, not
        // 40.
        b.AddListener(listeners.back().get());
    }
    int param = 0;
    b.BroadcastMessage(kMsgTest, &param);
    ASSERT_EQ(log.size(), 20u);
    // Comparing neighbours with a strict "less" proves the order and also that no listener appears
    // twice.
    for (size_t i = 1; i < log.size(); i++)
        EXPECT_TRUE(std::less<TestListener*>()(log[i - 1].first, log[i].first));
    EXPECT_EQ(listeners[0]->params[0], &param);

    // One removal unregisters a listener added twice.
    b.RemoveListener(listeners[0].get());
    EXPECT_FALSE(listeners[0]->IsListeningTo(&b));
    b.BroadcastMessage(kMsgTest);
    // Listener 0 heard the first broadcast alone, while listener 1 heard both.
    EXPECT_EQ(listeners[0]->messages.size(), 1u);
    EXPECT_EQ(listeners[1]->messages.size(), 2u);
}

TEST(NBroadcaster, FlagsDropMessages)
{
    NBroadcaster b;
    TestListener a, c;
    b.AddListener(&a);
    b.AddListener(&c);
    // A message sent while broadcasting is off is lost, not queued: the flag is back on before the
    // check, and the list of a is still empty.
    b.SetBroadcasting(false);
    EXPECT_FALSE(b.IsBroadcasting());
    b.BroadcastMessage(kMsgTest);
    b.SetBroadcasting(true);
    EXPECT_TRUE(a.messages.empty());

    // Muting a listener leaves it registered, which the IsListeningTo check below confirms.
    c.SetListening(false);
    b.BroadcastMessage(kMsgTest);
    EXPECT_EQ(a.messages.size(), 1u);
    EXPECT_TRUE(c.messages.empty());
    EXPECT_TRUE(c.IsListeningTo(&b));

    // The flag is read at the listener's turn.
    TestListener* first = std::less<TestListener*>()(&a, &c) ? &a : &c;
    TestListener* second = first == &a ? &c : &a;
    second->SetListening(false);
    // The lower address may belong to c, which was muted above, so it has to be switched on again
    // for its action to run.
    first->SetListening(true);
    first->action = [second](NBroadcastMsg) { second->SetListening(true); };
    b.BroadcastMessage(kMsgTest);
    EXPECT_FALSE(second->messages.empty());
}

TEST(NBroadcaster, ChangesDuringABroadcast)
{
    // Order the listeners by address so "called first" is known.
    std::vector<std::unique_ptr<TestListener>> owned;
    for (int i = 0; i < 4; i++)
        owned.push_back(std::make_unique<TestListener>());
    std::sort(owned.begin(), owned.end(),
              [](const auto& x, const auto& y) { return std::less<TestListener*>()(x.get(), y.get()); });
    TestListener *a = owned[0].get(), *b = owned[1].get(), *c = owned[2].get();
    // The highest address of the four, so this listener is served last and is still waiting when a
    // runs its action.
    TestListener* late = owned[3].get();

    NBroadcaster sender;
    sender.AddListener(a);
    sender.AddListener(b);
    sender.AddListener(c);

    // A removes B and adds a new listener: neither is called now.
    TestListener added;
    // When a acts, b is registered but not yet served, so the removal must reach into the running
    // broadcast. The new listener may lie at any address, and must be left out of this round even
    // if it sorts after a.
    a->action = [&](NBroadcastMsg)
    {
        sender.RemoveListener(b);
        sender.AddListener(&added);
    };
    sender.BroadcastMessage(kMsgTest);
    EXPECT_EQ(a->messages.size(), 1u);
    EXPECT_TRUE(b->messages.empty());
    EXPECT_EQ(c->messages.size(), 1u);
    EXPECT_TRUE(added.messages.empty());
    sender.BroadcastMessage(kMsgTest);
    EXPECT_EQ(added.messages.size(), 1u);

    // A removes itself: the others still get the message.
    a->action = [&](NBroadcastMsg) { sender.RemoveListener(a); };
    sender.BroadcastMessage(kMsgTest);
    // One message from each of the three broadcasts so far; a leaving in the middle of the third
    // must not make the loop skip c.
    EXPECT_EQ(c->messages.size(), 3u);
    EXPECT_FALSE(a->IsListeningTo(&sender));

    // A listener deletes another one that is still to be served.
    sender.AddListener(late);
    c->action = nullptr;
    a->action = nullptr;
    // Registered again because a removed itself in the previous step.
    sender.AddListener(a);
    // The destructor of the deleted listener has to strike it from the running broadcast, or the
    // loop would call a dead object when its turn came.
    a->action = [&](NBroadcastMsg) { owned[3].reset(); };
    sender.BroadcastMessage(kMsgTest);
    EXPECT_EQ(owned[3], nullptr);

    // A listener deletes itself inside DoMessage.
    a->action = [&](NBroadcastMsg) { owned[0].reset(); };
    // Taken as a baseline so that the check covers this broadcast alone: c must still be served
    // after a has vanished from under the loop.
    size_t before = c->messages.size();
    sender.BroadcastMessage(kMsgTest);
    EXPECT_EQ(owned[0], nullptr);
    EXPECT_EQ(c->messages.size(), before + 1);
}

TEST(NBroadcaster, NestedBroadcasts)
{
    std::vector<std::pair<TestListener*, NBroadcastMsg>> log;
    TestListener x(&log), y(&log);
    NBroadcaster outer, inner;
    outer.AddListener(&x);
    outer.AddListener(&y);
    inner.AddListener(&x);
    inner.AddListener(&y);
    TestListener* first = std::less<TestListener*>()(&x, &y) ? &x : &y;
    TestListener* second = first == &x ? &y : &x;
    // The test on the message stops the recursion, because the inner broadcast comes back to this
    // same listener with 'innr'.
    first->action = [&](NBroadcastMsg message)
    {
        if (message == 'outr')
            inner.BroadcastMessage('innr');
    };
    outer.BroadcastMessage('outr');
    // The inner broadcast finishes before the outer one goes on, so second hears 'innr' before
    // 'outr'. The size is asserted because the next lines index the log.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], std::make_pair(first, NBroadcastMsg('outr')));
    EXPECT_EQ(log[1], std::make_pair(first, NBroadcastMsg('innr')));
    EXPECT_EQ(log[2], std::make_pair(second, NBroadcastMsg('innr')));
    EXPECT_EQ(log[3], std::make_pair(second, NBroadcastMsg('outr')));

    // A removal inside the nested broadcast strikes the listener from the
    // outer one too.
    log.clear();
    // Here the nested broadcast goes through the same broadcaster. The first listener logs 'outr',
    // then 'innr', and then removes second, which neither round has reached yet, so the log ends
    // at two entries.
    first->action = [&](NBroadcastMsg message)
    {
        if (message == 'outr')
            outer.BroadcastMessage('innr');
        else
            outer.RemoveListener(second);
    };
    outer.BroadcastMessage('outr');
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], std::make_pair(first, NBroadcastMsg('innr')));
}

TEST(NBroadcaster, ListenerDeletesTheBroadcaster)
{
    std::vector<std::unique_ptr<TestListener>> owned;
    for (int i = 0; i < 3; i++)
        owned.push_back(std::make_unique<TestListener>());
    std::sort(owned.begin(), owned.end(),
              [](const auto& x, const auto& y) { return std::less<TestListener*>()(x.get(), y.get()); });

    auto* sender = new NBroadcaster;
    for (auto& l : owned)
        sender->AddListener(l.get());
    // The destructor sends its own message to this listener as well, so the action runs a second
    // time inside the delete. Without the test on the message it would delete the sender twice.
    owned[0]->action = [&](NBroadcastMsg message)
    {
        if (message == kMsgTest)
            delete sender;
    };
    // Saved because the object is gone after the broadcast; the address is then just compared with
    // the param of the destruction message.
    void* senderAddress = sender;
    sender->BroadcastMessage(kMsgTest);

    // Everyone heard of the destruction; the rest of the broadcast was cut.
    for (auto& l : owned)
    {
        // The listener at the lowest address gets kMsgTest first and deletes the sender, so the
        // other two receive the destruction message and never kMsgTest.
        EXPECT_EQ(Count(*l, kNMsgBroadcasterDestroyed), 1u);
        EXPECT_FALSE(l->IsListeningTo());
    }
    EXPECT_EQ(owned[0]->params.back(), senderAddress);
    EXPECT_EQ(Count(*owned[0], kMsgTest), 1u);
    EXPECT_EQ(Count(*owned[1], kMsgTest), 0u);
    EXPECT_EQ(Count(*owned[2], kMsgTest), 0u);
}

TEST(NBroadcaster, ListenerLeavesEveryBroadcaster)
{
    TestListener fresh;
    EXPECT_FALSE(fresh.IsListeningTo());

    NBroadcaster one, two;
    auto listener = std::make_unique<TestListener>();
    one.AddListener(listener.get());
    two.AddListener(listener.get());
    EXPECT_TRUE(listener->IsListeningTo(&one));
    EXPECT_TRUE(listener->IsListeningTo(&two));
    // The listener's destructor must unregister it from both broadcasters, which would otherwise
    // keep pointers to a dead object.
    listener.reset();
    EXPECT_FALSE(one.HasListeners());
    EXPECT_FALSE(two.HasListeners());

    TestListener l;
    one.AddListener(&l);
    two.AddListener(&l);
    // Clearing one broadcaster must not touch the listener's link to the other; the call from the
    // listener's side then cuts what is left.
    one.RemoveAllListeners();
    EXPECT_FALSE(l.IsListeningTo(&one));
    EXPECT_TRUE(l.IsListeningTo(&two));
    l.RemoveAllBroadcasters();
    EXPECT_FALSE(two.HasListeners());
}

TEST(NBroadcaster, Copies)
{
    TestListener a, c;
    NBroadcaster source;
    source.AddListener(&a);
    // Set to the value that is not the default, so that the check on the copy shows the flag was
    // carried over.
    source.SetBroadcasting(false);
    NBroadcaster copy(source);
    EXPECT_FALSE(copy.IsBroadcasting());
    EXPECT_TRUE(a.IsListeningTo(&source));
    EXPECT_TRUE(a.IsListeningTo(&copy));

    NBroadcaster target;
    target.AddListener(&c);
    // Assignment adds the source's listeners to those the target already has: c stays registered
    // beside a.
    target = source;
    EXPECT_TRUE(a.IsListeningTo(&target));
    EXPECT_TRUE(c.IsListeningTo(&target));

    // A copied listener registers with the source's broadcasters.
    TestListener copied(a);
    EXPECT_TRUE(copied.IsListeningTo(&source));
    EXPECT_TRUE(copied.IsListeningTo(&copy));
    TestListener assigned;
    // c listens to target alone, so the assigned listener gets that one registration and none with
    // source.
    assigned = c;
    EXPECT_TRUE(assigned.IsListeningTo(&target));
    EXPECT_FALSE(assigned.IsListeningTo(&source));
}
