#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// The live components of one kind (renderers, lights, cameras, canvases...), kept up to date
// by the components themselves as they go live and stop being live, so a frame walks only
// what takes part instead of every component. Items() lists them in creation order, as a walk
// over every created component would have found them. A component is in at most one list.
template <class T>
class ParticipantList {
public:
    void Add(T& item) {
        Component& component = item;
        if (component.participantSlot >= 0) return;
        if (component.creationNumber < newestAdded) unordered = true;
        newestAdded = std::max(newestAdded, component.creationNumber);
        component.participantSlot = static_cast<std::int32_t>(items.size());
        items.push_back(&item);
    }

    void Remove(T& item) {
        Component& component = item;
        if (component.participantSlot < 0) return;
        items[static_cast<std::size_t>(component.participantSlot)] = nullptr;
        component.participantSlot = -1;
        holes = true;
    }

    void Set(T& item, bool live) { live ? Add(item) : Remove(item); }

    // The live items in creation order; only a frame in which some changed pays for tidying.
    const std::vector<T*>& Items() {
        if (!holes && !unordered) return items;
        std::erase(items, nullptr);
        if (unordered) {
            std::stable_sort(items.begin(), items.end(), [](const T* a, const T* b) {
                return static_cast<const Component&>(*a).creationNumber <
                       static_cast<const Component&>(*b).creationNumber;
            });
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            static_cast<Component&>(*items[i]).participantSlot = static_cast<std::int32_t>(i);
        }
        holes = unordered = false;
        newestAdded = items.empty() ? 0 : static_cast<const Component&>(*items.back()).creationNumber;
        return items;
    }

    std::size_t Size() const { return items.size(); }

    // The place of a listed item in Items(), as of the last call to it.
    static std::size_t Position(const T& item) {
        return static_cast<std::size_t>(static_cast<const Component&>(item).participantSlot);
    }

private:
    std::vector<T*> items;
    std::uint64_t newestAdded = 0;  // the creation number of the last item, holes aside
    bool holes = false;
    bool unordered = false;
};

}  // namespace engine
