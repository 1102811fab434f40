#pragma once

namespace engine {
class Transform;
}

namespace game {

// Door and cabinet pieces in the templates are boxes: a box collider with a mesh renderer that
// the data cannot give a mesh yet. Dressing gives each such piece a box mesh the size of its
// collider, and a look when its renderer has no material: wood for leaves on the "Doors"
// layer and for cabinet doors, painted metal for frames and carcasses. Pieces that already have
// a mesh or a material keep theirs, so dressing twice changes nothing.
class DoorDressing {
public:
    DoorDressing() = delete;

    static void DressBoxes(engine::Transform& root);
};

}  // namespace game
