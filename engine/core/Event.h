#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {

// The address of a per-thread byte: a cheap way to tell "the thread that owns this event" from
// any other without a call into the thread library on every raise.
inline const void* CurrentThreadToken() noexcept {
    thread_local const char marker = 0;
    return &marker;
}

template <class Method>
struct MethodClass;

template <class Signature, class Class>
struct MethodClass<Signature Class::*> {
    using Type = Class;
};

}  // namespace detail

// A multicast list of handlers: what components subscribe to and what raisers invoke.
//
// A handler is identified by (receiver, method), so a component that builds the same pair again
// when it is destroyed removes what it subscribed when it was created. Free functions are
// identified by the function alone; a lambda needs an explicit identity (receiver, tag).
//
// The list is never changed in place: Subscribe and Unsubscribe build a new list and swap it in
// with a compare-and-swap loop. A raise reads the list once and runs exactly that list, so a
// handler added during a raise first runs at the next raise, and one removed during a raise still
// runs if it was not yet reached. A replaced list is kept alive until no raise can be reading it.
//
// Threads: the thread that constructs the event (the game thread) raises it with no atomic
// read-modify-write at all; replaced lists are freed by that thread once it is outside every
// raise. Subscribing, unsubscribing or raising from another thread is safe too, on a slower path
// that only ever retires lists and leaves freeing them to the owning thread.
template <class... Args>
class Event {
public:
    Event() : ownerThread(detail::CurrentThreadToken()) {}
    ~Event() {
        DeleteList(current.load(std::memory_order_acquire));
        FreeChain(ownerRetired);
        FreeChain(foreignRetired.load(std::memory_order_acquire));
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Appends; a pair already present is appended again and then runs twice per raise.
    template <class Receiver, class Method>
    requires std::is_member_function_pointer_v<Method> && std::is_invocable_v<Method, Receiver*, const Args&...>
    void Subscribe(Receiver* receiver, Method method) { Append(MakeMethodHandler(receiver, method)); }

    // Removes the last equal (receiver, method); an absent pair leaves the list as it was.
    template <class Receiver, class Method>
    requires std::is_member_function_pointer_v<Method> && std::is_invocable_v<Method, Receiver*, const Args&...>
    void Unsubscribe(Receiver* receiver, Method method) { RemoveLast(MakeMethodHandler(receiver, method)); }

    // The same handler as Subscribe(receiver, &Class::Method), with the method built into the call
    // (one indirect call less per raise): for handlers raised often. Either form unsubscribes it.
    template <auto Method, class Receiver>
    requires std::is_member_function_pointer_v<decltype(Method)> &&
        std::is_invocable_v<decltype(Method), Receiver*, const Args&...>
    void Subscribe(Receiver* receiver) {
        using Class = typename detail::MethodClass<decltype(Method)>::Type;
        Handler handler = MakeMethodHandler(receiver, Method);
        handler.invoke = &InvokeFixedMethod<Class, Method>;
        Append(handler);
    }

    template <auto Method, class Receiver>
    requires std::is_member_function_pointer_v<decltype(Method)> &&
        std::is_invocable_v<decltype(Method), Receiver*, const Args&...>
    void Unsubscribe(Receiver* receiver) { RemoveLast(MakeMethodHandler(receiver, Method)); }

    template <class Function>
    requires std::is_function_v<Function> && std::is_invocable_v<Function*, const Args&...>
    void Subscribe(Function* function) { Append(MakeFunctionHandler(function)); }

    template <class Function>
    requires std::is_function_v<Function> && std::is_invocable_v<Function*, const Args&...>
    void Unsubscribe(Function* function) { RemoveLast(MakeFunctionHandler(function)); }

    // A callable identified by (receiver, tag), for handlers that are not one method of their
    // receiver (a lambda that binds an extra value). Unsubscribe with the same receiver and tag.
    template <class Callable>
    requires std::is_invocable_v < std::decay_t<Callable>
    &, const Args&... > void Subscribe(const void* receiver, int tag, Callable&& callable) {
        Append(MakeKeyedHandler(receiver, tag, std::forward<Callable>(callable)));
    }

    void Unsubscribe(const void* receiver, int tag) {
        Handler probe;
        probe.keyed = true;
        probe.receiver = const_cast<void*>(receiver);
        std::memcpy(probe.key, &tag, sizeof tag);
        RemoveLast(probe);
    }

    // Runs every handler of the list read at the start, in order; an empty list does nothing.
    void Invoke(const Args&... args) {
        if (detail::CurrentThreadToken() != ownerThread) [[unlikely]] {
            InvokeFromOtherThread(args...);
            return;
        }
        const List* list = current.load(std::memory_order_acquire);
        if (list == nullptr) return;
        RaiseDepth depth(*this);
        for (const Handler& handler : *list) handler.invoke(handler, args...);
    }
    void Raise(const Args&... args) { Invoke(args...); }

    std::size_t Count() const {
        const List* list = current.load(std::memory_order_acquire);
        return list == nullptr ? 0 : list->count;
    }

    // Drops every handler (tests reset the bus between cases).
    void Clear() {
        const List* seen = current.load(std::memory_order_acquire);
        Access access(*this);
        while (seen != nullptr && !current.compare_exchange_weak(seen, nullptr)) {}
        Retire(seen);
    }

private:
    struct Handler;
    using Invoker = void (*)(const Handler&, const Args&...);

    struct Handler {
        Invoker invoke = nullptr;
        // What names the handler: the general invoker of its kind, also when `invoke` is a
        // faster one made for the same method.
        Invoker identity = nullptr;
        void* receiver = nullptr;
        // Method or function pointer bytes, or the tag of a keyed handler. Member function
        // pointers have no operator< and may not convert to void*, so identity is their bytes.
        unsigned char key[2 * sizeof(void*)] = {};
        bool keyed = false;
        std::shared_ptr<void> callable;  // keyed handlers only

        // The invoker is part of the identity of a method: it is instantiated per class and
        // method type, so equal bytes of two unrelated classes' methods never compare equal.
        // A keyed handler is identified by receiver and tag whatever its callable.
        bool SameAs(const Handler& other) const {
            return receiver == other.receiver && keyed == other.keyed && (keyed || identity == other.identity) &&
                   std::memcmp(key, other.key, sizeof key) == 0;
        }
    };

    // One allocation: this header, then `count` handlers. Raising walks the handlers straight
    // from the pointer it read, with no further indirection.
    struct List {
        std::size_t count = 0;
        // The link of the retired chain, set once the list is out of `current`.
        mutable const List* nextRetired = nullptr;

        const Handler* begin() const { return reinterpret_cast<const Handler*>(this + 1); }
        const Handler* end() const { return begin() + count; }
    };
    static_assert(sizeof(List) % alignof(Handler) == 0);

    struct ListDeleter {
        void operator()(const List* list) const { DeleteList(list); }
    };
    using ListOwner = std::unique_ptr<List, ListDeleter>;

    // Copies the handlers of [first, last) ranges into a new list.
    static ListOwner MakeList(std::initializer_list<std::pair<const Handler*, const Handler*>> ranges) {
        std::size_t count = 0;
        for (const auto& range : ranges) count += static_cast<std::size_t>(range.second - range.first);
        void* memory = ::operator new(sizeof(List) + count * sizeof(Handler));
        ListOwner list(new (memory) List);
        auto* slot = reinterpret_cast<Handler*>(list.get() + 1);
        for (const auto& range : ranges) {
            for (const Handler* handler = range.first; handler != range.second; ++handler) {
                new (slot++) Handler(*handler);
                ++list->count;
            }
        }
        return list;
    }

    static void DeleteList(const List* list) {
        if (list == nullptr) return;
        for (const Handler& handler : *list) handler.~Handler();
        list->~List();
        ::operator delete(const_cast<List*>(list));
    }

    template <class Receiver, class Method>
    static Handler MakeMethodHandler(Receiver* receiver, Method method) {
        // Identify the receiver by the subobject the method belongs to, so that `this` of a
        // base and of a derived class name the same handler.
        // The constraint on Subscribe already refused a non-const method on a const receiver.
        using Class = typename detail::MethodClass<Method>::Type;
        static_assert(sizeof(Method) <= sizeof(Handler::key), "member function pointer too large");
        Handler handler;
        handler.receiver = const_cast<Class*>(static_cast<const Class*>(receiver));
        std::memcpy(handler.key, &method, sizeof method);
        handler.invoke = &InvokeMethod<Class, Method>;
        handler.identity = handler.invoke;
        return handler;
    }

    // Instantiated per (class, method type) only, not per receiver type: the receiver's static
    // type must not change a handler's identity.
    template <class Target, auto Method>
    static void InvokeFixedMethod(const Handler& self, const Args&... args) {
        std::invoke(Method, static_cast<Target*>(self.receiver), args...);
    }

    template <class Target, class Method>
    static void InvokeMethod(const Handler& self, const Args&... args) {
        Method stored;
        std::memcpy(&stored, self.key, sizeof stored);
        std::invoke(stored, static_cast<Target*>(self.receiver), args...);
    }

    template <class Function>
    static Handler MakeFunctionHandler(Function* function) {
        static_assert(sizeof(function) <= sizeof(Handler::key), "function pointer too large");
        Handler handler;
        std::memcpy(handler.key, &function, sizeof function);
        handler.invoke = [](const Handler& self, const Args&... args) {
            Function* stored;
            std::memcpy(&stored, self.key, sizeof stored);
            stored(args...);
        };
        handler.identity = handler.invoke;
        return handler;
    }

    template <class Callable>
    static Handler MakeKeyedHandler(const void* receiver, int tag, Callable&& callable) {
        using Stored = std::decay_t<Callable>;
        Handler handler;
        handler.keyed = true;
        handler.receiver = const_cast<void*>(receiver);
        std::memcpy(handler.key, &tag, sizeof tag);
        handler.callable = std::make_shared<Stored>(std::forward<Callable>(callable));
        handler.invoke = [](const Handler& self, const Args&... args) {
            (*static_cast<Stored*>(self.callable.get()))(args...);
        };
        return handler;
    }

    void Append(const Handler& handler) {
        Replace([&](const List* seen) {
            if (seen == nullptr) return MakeList({{&handler, &handler + 1}});
            return MakeList({{seen->begin(), seen->end()}, {&handler, &handler + 1}});
        });
    }

    void RemoveLast(const Handler& probe) {
        Replace([&](const List* seen) -> ListOwner {
            if (seen == nullptr) return nullptr;
            for (const Handler* found = seen->end(); found-- != seen->begin();) {
                if (found->SameAs(probe)) return MakeList({{seen->begin(), found}, {found + 1, seen->end()}});
            }
            return nullptr;
        });
    }

    // Builds a new list from the one read and swaps it in only if the field still holds that
    // list; otherwise builds again from the list now stored. `build` returns null when the list
    // stays as it is. An emptied list is stored as null so that a raise checks one pointer.
    template <class Build>
    void Replace(Build build) {
        Access access(*this);
        const List* seen = current.load(std::memory_order_acquire);
        while (true) {
            ListOwner next = build(seen);
            if (next == nullptr) return;
            const List* stored = next->count == 0 ? nullptr : next.get();
            if (current.compare_exchange_weak(seen, stored)) {
                if (stored != nullptr) next.release();
                Retire(seen);
                return;
            }
        }
    }

    // The owning thread frees retired lists when it is outside every raise and no other thread
    // is reading; other threads only hand their retired lists over.
    void Retire(const List* list) {
        if (list == nullptr) return;
        if (OnOwnerThread()) {
            list->nextRetired = ownerRetired;
            ownerRetired = list;
        } else {
            const List* head = foreignRetired.load(std::memory_order_relaxed);
            do {
                list->nextRetired = head;
            } while (!foreignRetired.compare_exchange_weak(head, list, std::memory_order_release,
                                                           std::memory_order_relaxed));
        }
    }

    [[gnu::noinline]] void ReclaimIfQuiet() {
        if (raiseDepth != 0) return;
        if (foreignRetired.load(std::memory_order_relaxed) != nullptr) {
            const List* chain = foreignRetired.exchange(nullptr, std::memory_order_acq_rel);
            while (chain != nullptr) {
                const List* following = chain->nextRetired;
                chain->nextRetired = ownerRetired;
                ownerRetired = chain;
                chain = following;
            }
        }
        if (ownerRetired == nullptr) return;
        // Every retired list left `current` before this load, so a reader on another thread
        // that could still hold one is counted here.
        if (foreignReaders.load() != 0) return;
        FreeChain(ownerRetired);
        ownerRetired = nullptr;
    }

    static void FreeChain(const List* chain) {
        while (chain != nullptr) {
            const List* following = chain->nextRetired;
            DeleteList(chain);
            chain = following;
        }
    }

    bool OnOwnerThread() const { return detail::CurrentThreadToken() == ownerThread; }

    [[gnu::noinline]] void InvokeFromOtherThread(const Args&... args) {
        ForeignReader reader(*this);
        const List* list = current.load();
        if (list == nullptr) return;
        for (const Handler& handler : *list) handler.invoke(handler, args...);
    }

    // Marks the owning thread as inside a raise; leaving the outermost one frees what handlers
    // replaced meanwhile (a handler that unsubscribes itself).
    struct RaiseDepth {
        explicit RaiseDepth(Event& raised) : event(raised) { ++event.raiseDepth; }
        ~RaiseDepth() {
            if (--event.raiseDepth == 0 &&
                (event.ownerRetired != nullptr || event.foreignRetired.load(std::memory_order_relaxed) != nullptr)) {
                event.ReclaimIfQuiet();
            }
        }
        Event& event;
    };

    // Another thread reading lists: counted so the owner frees nothing it may be reading.
    struct ForeignReader {
        explicit ForeignReader(Event& read) : event(read) { event.foreignReaders.fetch_add(1); }
        ~ForeignReader() { event.foreignReaders.fetch_sub(1); }
        Event& event;
    };

    // A list change: on another thread it counts as a reader of the list it copies; on the
    // owning thread it frees retired lists afterwards if no raise is running.
    struct Access {
        explicit Access(Event& changed) : event(changed), owner(changed.OnOwnerThread()) {
            if (!owner) event.foreignReaders.fetch_add(1);
        }
        ~Access() {
            if (owner) {
                event.ReclaimIfQuiet();
            } else {
                event.foreignReaders.fetch_sub(1);
            }
        }
        Event& event;
        bool owner;
    };

    std::atomic<const List*> current{nullptr};
    std::atomic<const List*> foreignRetired{nullptr};
    std::atomic<int> foreignReaders{0};
    // Owned by the constructing thread only.
    const void* ownerThread;
    int raiseDepth = 0;
    const List* ownerRetired = nullptr;
};

}  // namespace engine
