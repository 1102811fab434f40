#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector3.h"

namespace game {

class LinearMonster;

// A volume on the layer "LinearMonsterTrigger" that sets a linear monster walking. It has no
// trigger handling of its own: the player's body calls Activate on entering it while the
// chasing monster is not out. Volumes staging the same appearance from different sides name
// each other as relatives; the first to fire removes them all, so the scare happens once.
class LinearMonsterTrigger : public engine::Component {
public:
    // The other volumes of the same appearance; removed when this one fires.
    std::vector<engine::Ref<LinearMonsterTrigger>> RelativeTriggers;
    engine::Ref<game::LinearMonster> LinearMonster;
    // World metres: the line of the walk.
    engine::Vector3 StartPoint;
    engine::Vector3 TargetPoint;
    // Activated when this volume fires (the player's remark once the creature is gone).
    engine::Ref<engine::SceneObject> MosnterGonePhraseTrigger;

    // Raised whenever any linear monster volume fires.
    static engine::Event<> LinearMosnterTriggerActivated;

    void Activate();
};

}  // namespace game
