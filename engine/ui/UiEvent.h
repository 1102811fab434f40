#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Event.h"

namespace engine {

// The listeners of a button's click or a slider's change. Listeners run in the order added;
// adding one never drops the earlier ones. Two ways to identify a listener for removal:
//   AddListener(receiver, &Class::Method)  removed by RemoveListener(receiver, &Class::Method)
//   AddListener(callable) returns an id    removed by RemoveListener(id)
// A listener added while the event runs first runs at the next Invoke.
template <class... Args>
class UiEvent {
public:
    using ListenerId = int;

    template <class Callable>
    requires std::is_invocable_v < std::decay_t<Callable>
    &, const Args&... > ListenerId AddListener(Callable&& callable) {
        const ListenerId id = ++lastId;
        event.Subscribe(this, id, std::forward<Callable>(callable));
        return id;
    }
    void RemoveListener(ListenerId id) { event.Unsubscribe(this, id); }

    template <class Receiver, class Method>
    requires std::is_member_function_pointer_v<Method>
    void AddListener(Receiver* receiver, Method method) { event.Subscribe(receiver, method); }
    template <class Receiver, class Method>
    requires std::is_member_function_pointer_v<Method>
    void RemoveListener(Receiver* receiver, Method method) { event.Unsubscribe(receiver, method); }

    void RemoveAllListeners() { event.Clear(); }
    int ListenerCount() const { return static_cast<int>(event.Count()); }
    void Invoke(const Args&... args) { event.Invoke(args...); }

private:
    Event<Args...> event;
    ListenerId lastId = 0;
};

}  // namespace engine
