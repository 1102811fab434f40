#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Event;

// A receiver that writes "<name>.<method>" into a shared journal, so a test sees which handlers
// ran and in which order.
struct Listener {
    std::string name;
    std::vector<std::string>* journal;

    void A() { journal->push_back(name + ".A"); }
    void B() { journal->push_back(name + ".B"); }
    void Tell(int value) const { journal->push_back(name + ".Tell" + std::to_string(value)); }
};

class EventTest : public ::testing::Test {
protected:
    std::vector<std::string> journal;
    Listener first{"first", &journal};
    Listener second{"second", &journal};
    Event<> event;

    std::vector<std::string> Raise() {
        journal.clear();
        event.Invoke();
        return journal;
    }
};

using Journal = std::vector<std::string>;

TEST_F(EventTest, RaisingWithoutHandlersDoesNothing) {
    EXPECT_EQ(event.Count(), 0u);
    EXPECT_TRUE(Raise().empty());
    event.Subscribe(&first, &Listener::A);
    event.Unsubscribe(&first, &Listener::A);
    EXPECT_EQ(event.Count(), 0u);
    EXPECT_TRUE(Raise().empty());
}

TEST_F(EventTest, HandlersRunInSubscriptionOrder) {
    event.Subscribe(&second, &Listener::B);
    event.Subscribe(&first, &Listener::A);
    event.Subscribe(&second, &Listener::A);
    EXPECT_EQ(Raise(), (Journal{"second.B", "first.A", "second.A"}));
}

TEST_F(EventTest, UnsubscribingAnAbsentHandlerLeavesTheListAsItWas) {
    event.Subscribe(&first, &Listener::A);
    event.Subscribe(&second, &Listener::B);
    Listener stranger{"first", &journal};      // same name, different receiver
    event.Unsubscribe(&first, &Listener::B);   // right receiver, other method
    event.Unsubscribe(&second, &Listener::A);  // right method, other receiver
    event.Unsubscribe(&stranger, &Listener::A);
    EXPECT_EQ(event.Count(), 2u);
    EXPECT_EQ(Raise(), (Journal{"first.A", "second.B"}));

    Event<> empty;
    empty.Unsubscribe(&first, &Listener::A);
    EXPECT_EQ(empty.Count(), 0u);
}

TEST_F(EventTest, DuplicateRunsTwiceAndOneRemovalTakesTheLastOccurrence) {
    event.Subscribe(&first, &Listener::A);
    event.Subscribe(&second, &Listener::B);
    event.Subscribe(&first, &Listener::A);
    EXPECT_EQ(Raise(), (Journal{"first.A", "second.B", "first.A"}));

    event.Unsubscribe(&first, &Listener::A);
    EXPECT_EQ(Raise(), (Journal{"first.A", "second.B"}));
    event.Unsubscribe(&first, &Listener::A);
    EXPECT_EQ(Raise(), (Journal{"second.B"}));
}

// Identity must survive the ways game code names the same pair twice: through a base or a
// derived pointer (also a base at a non-zero offset), and for virtual methods.
struct Padding {
    virtual ~Padding() = default;
    long filler = 0;
};
struct Base {
    virtual ~Base() = default;
    virtual void Hit() { ++baseHits; }
    void Plain() { ++plainHits; }
    int baseHits = 0;
    int plainHits = 0;
};
struct Derived : Padding, Base {
    void Hit() override { ++derivedHits; }
    int derivedHits = 0;
};

TEST(EventIdentityTest, SamePairNamedThroughBaseOrDerivedIsOneHandler) {
    Derived derived;
    Base* asBase = &derived;
    ASSERT_NE(static_cast<void*>(asBase), static_cast<void*>(&derived));

    Event<> event;
    event.Subscribe(&derived, &Base::Plain);
    event.Subscribe(asBase, &Base::Hit);
    event.Invoke();
    EXPECT_EQ(derived.plainHits, 1);
    EXPECT_EQ(derived.derivedHits, 1);  // virtual dispatch reaches the override
    EXPECT_EQ(derived.baseHits, 0);

    event.Unsubscribe(asBase, &Base::Plain);
    event.Unsubscribe(&derived, &Base::Hit);
    EXPECT_EQ(event.Count(), 0u);
}

TEST(EventIdentityTest, AMethodBuiltIntoTheCallIsTheSameHandlerAsOneGivenAtRunTime) {
    Derived derived;
    Base* asBase = &derived;
    Event<> event;
    event.Subscribe<&Base::Plain>(&derived);
    event.Subscribe<&Base::Hit>(asBase);
    event.Invoke();
    EXPECT_EQ(derived.plainHits, 1);
    EXPECT_EQ(derived.derivedHits, 1) << "virtual dispatch reaches the override";

    // Either form finds the other's handler.
    event.Unsubscribe(asBase, &Base::Plain);
    EXPECT_EQ(event.Count(), 1u);
    event.Subscribe(&derived, &Base::Plain);
    event.Unsubscribe<&Base::Plain>(asBase);
    event.Unsubscribe<&Base::Hit>(&derived);
    EXPECT_EQ(event.Count(), 0u);
}

TEST(EventIdentityTest, EqualMethodBytesOfUnrelatedClassesDoNotMatch) {
    // Two classes whose first virtual methods have the same pointer bytes, and an object of one
    // at the same address as an object of the other.
    struct Outer {
        struct Inner {
            virtual ~Inner() = default;
            virtual void Act() { ++acts; }
            int acts = 0;
        } inner;
    };
    struct Other {
        virtual ~Other() = default;
        virtual void Act() {}
    };
    Outer outer;
    auto* alias = reinterpret_cast<Other*>(&outer.inner);
    Event<> event;
    event.Subscribe(&outer.inner, &Outer::Inner::Act);
    event.Unsubscribe(alias, &Other::Act);
    EXPECT_EQ(event.Count(), 1u);
    event.Invoke();
    EXPECT_EQ(outer.inner.acts, 1);
}

int freeCalls = 0;
void FreeHandler(int value) { freeCalls += value; }
void OtherFreeHandler(int value) { freeCalls -= 1000 * value; }

TEST(EventKindsTest, FreeFunctionsAndKeyedCallablesHaveTheirOwnIdentity) {
    freeCalls = 0;
    Event<int> event;
    event.Subscribe(&FreeHandler);
    event.Subscribe(&OtherFreeHandler);
    event.Unsubscribe(&OtherFreeHandler);
    event.Invoke(3);
    EXPECT_EQ(freeCalls, 3);

    int owner = 0;
    std::vector<int> seen;
    event.Subscribe(&owner, 1, [&seen](int value) { seen.push_back(value); });
    event.Subscribe(&owner, 2, [&seen](int value) { seen.push_back(-value); });
    event.Unsubscribe(&owner, 1);
    event.Unsubscribe(&seen, 2);  // right tag, other receiver
    event.Invoke(5);
    EXPECT_EQ(seen, (std::vector<int>{-5}));
    EXPECT_EQ(event.Count(), 2u);  // the free handler and (owner, 2)

    event.Clear();
    EXPECT_EQ(event.Count(), 0u);
    event.Invoke(7);
    EXPECT_EQ(freeCalls, 8);  // only the raise before the clear reached it
}

TEST_F(EventTest, PayloadReachesEveryHandlerUnchanged) {
    Event<int> told;
    told.Subscribe(&first, &Listener::Tell);
    told.Subscribe(&second, &Listener::Tell);
    told.Invoke(-7);
    EXPECT_EQ(journal, (Journal{"first.Tell-7", "second.Tell-7"}));

    Event<std::string> text;
    std::string received;
    text.Subscribe(&received, 0, [&received](const std::string& value) { received = value; });
    text.Invoke("Notes/Exit");
    EXPECT_EQ(received, "Notes/Exit");
}

// A component that, when the event reaches it, removes itself and another handler that has not
// run yet: what a monster does when the corridor event destroys it.
struct SelfRemover {
    Event<>* event;
    Listener* victim;
    std::vector<std::string>* journal;
    void Handle() {
        journal->push_back("remover");
        event->Unsubscribe(this, &SelfRemover::Handle);
        event->Unsubscribe(victim, &Listener::B);
    }
};

TEST_F(EventTest, HandlerRemovedDuringARaiseStillRunsInThatRaiseOnly) {
    SelfRemover remover{&event, &second, &journal};
    event.Subscribe(&first, &Listener::A);
    event.Subscribe(&remover, &SelfRemover::Handle);
    event.Subscribe(&second, &Listener::B);
    event.Subscribe(&first, &Listener::B);

    EXPECT_EQ(Raise(), (Journal{"first.A", "remover", "second.B", "first.B"}));
    EXPECT_EQ(Raise(), (Journal{"first.A", "first.B"}));
}

struct LateSubscriber {
    Event<>* event;
    Listener* newcomer;
    std::vector<std::string>* journal;
    void Handle() {
        journal->push_back("late");
        event->Subscribe(newcomer, &Listener::A);
    }
};

TEST_F(EventTest, HandlerAddedDuringARaiseRunsFromTheNextRaise) {
    LateSubscriber late{&event, &second, &journal};
    event.Subscribe(&late, &LateSubscriber::Handle);
    EXPECT_EQ(Raise(), (Journal{"late"}));
    EXPECT_EQ(Raise(), (Journal{"late", "second.A"}));
}

// A handler that raises the same event again and empties the list inside the inner raise: the
// outer raise must keep walking the list it read (the sanitizer build catches a freed list).
struct Reentrant {
    Event<>* event;
    std::vector<std::string>* journal;
    int depth = 0;
    void Handle() {
        journal->push_back("depth" + std::to_string(depth));
        if (depth++ > 0) {
            event->Clear();
            return;
        }
        event->Invoke();
    }
};

TEST_F(EventTest, NestedRaiseThatEmptiesTheListLeavesTheOuterRaiseIntact) {
    Reentrant reentrant{&event, &journal};
    event.Subscribe(&reentrant, &Reentrant::Handle);
    event.Subscribe(&first, &Listener::A);
    // The inner raise read the full list too, so `first` runs once in each raise.
    EXPECT_EQ(Raise(), (Journal{"depth0", "depth1", "first.A", "first.A"}));
    EXPECT_EQ(event.Count(), 0u);
    EXPECT_TRUE(Raise().empty());
}

// Subscriptions from other threads while the owning thread raises: no change may be lost (the
// compare-and-swap has to retry) and no raise may read a freed list.
TEST(EventThreadsTest, ConcurrentChangesAreNeverLost) {
    Event<int> event;
    std::atomic<long> total{0};
    std::atomic<int> finished{0};
    constexpr int kThreads = 4;
    constexpr int kPerThread = 300;
    std::vector<int> owners(kThreads);

    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                event.Subscribe(&owners[t], i, [&total](int value) { total += value; });
            }
            // Remove every other one again, raising from this thread now and then.
            for (int i = 0; i < kPerThread; i += 2) {
                event.Unsubscribe(&owners[t], i);
                if (i % 50 == 0) event.Invoke(0);
            }
            ++finished;
        });
    }
    while (finished.load() < kThreads) {
        event.Invoke(1);
    }
    for (auto& writer : writers) writer.join();

    EXPECT_EQ(event.Count(), static_cast<std::size_t>(kThreads * kPerThread / 2));
    total = 0;
    event.Invoke(1);
    EXPECT_EQ(total.load(), kThreads * kPerThread / 2);
}

}  // namespace
