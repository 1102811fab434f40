#pragma once

#include <utility>

#include "engine/core/Event.h"

namespace game {

// The null-safe invocation that components use for the events they declare themselves: with no
// handler it does nothing, otherwise every handler gets the arguments exactly as given. The list
// is read once, so a handler list emptied by a handler mid-call still finishes that call.
class EventsExtensions {
public:
    EventsExtensions() = delete;

    static void ActionSafeCall(engine::Event<>& handler) { handler.Invoke(); }

    template <class A, class ArgA>
    static void ActionSafeCall(engine::Event<A>& handler, ArgA&& a) {
        handler.Invoke(std::forward<ArgA>(a));
    }

    template <class A, class B, class ArgA, class ArgB>
    static void ActionSafeCall(engine::Event<A, B>& handler, ArgA&& a, ArgB&& b) {
        handler.Invoke(std::forward<ArgA>(a), std::forward<ArgB>(b));
    }

    template <class A, class B, class C, class ArgA, class ArgB, class ArgC>
    static void ActionSafeCall(engine::Event<A, B, C>& handler, ArgA&& a, ArgB&& b, ArgC&& c) {
        handler.Invoke(std::forward<ArgA>(a), std::forward<ArgB>(b), std::forward<ArgC>(c));
    }
};

}  // namespace game
