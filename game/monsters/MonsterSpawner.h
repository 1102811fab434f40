#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "game/monsters/Monster.h"

namespace game {

struct MonsterSpawnerTestAccess;

// Owns the level's chasing monster: makes it from its template and parks it at the hide point,
// brings it out when the player uses a monster call volume, sends it searching when it loses the
// player and parks it again after the monster's timeToDisable seconds without sight of the player.
// Its two static flags tell the rest of the level whether the monster is out.
class MonsterSpawner : public engine::Component {
public:
    static constexpr const char* MONSTER_TEMPLATE = "Horror Monster";

    // True while the chasing monster is out: call volumes and linear-monster volumes stay quiet.
    static inline bool isStandartMonsterEnabled = false;

    engine::Event<> MonsterAppear;

    // Where the monster waits while it is not out: a place the player can never reach.
    engine::Ref<engine::Transform> monsterHidePoint;

    // True while the chasing monster is out: doors cannot be closed by the player.
    static bool IsMonsterEnabled() { return isMonsterEnabled; }

    // Brings the monster out at a random child of the call volume `usedTrigger`.
    void OnPlayerUseMonsterCallTrigger(engine::Transform* usedTrigger);

    Monster* GetMonster() const { return monster.Get(); }

    // Both flags cleared between test cases (they outlive scenes on purpose).
    static void ResetForTests();

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    friend struct MonsterSpawnerTestAccess;
    static constexpr const char* DISABLE_SEQUENCE = "DisableMonster";

    static void SetMonsterOut(bool out);
    void Destroy();
    void OnPlayerOutOfMonsterVision();
    void OnPlayerInMonsterVision();
    engine::Sequence DisableMonster();

    // The transforms of the call volume used last, the volume's own first.
    std::vector<engine::Ref<engine::Transform>> spawnPoints;
    std::string monsterTemplate;
    engine::Ref<Monster> monster;
    bool subscribed = false;

    static inline bool isMonsterEnabled = false;
};

}  // namespace game
