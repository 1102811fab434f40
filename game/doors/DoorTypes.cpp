/*
 * Describes the door components and their enums to the type registry, tying each name used in data
 * to a C++ member or value. The enums come first, then the shared door base with the two kinds
 * built on it, then the cabinet doors and the unlock trigger. The strings are separate from the
 * C++ names: renaming a member leaves its string as it was, while changing a string changes what
 * data has to say.
 */
#include "game/doors/DoorTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/doors/BaseDoor.h"
#include "game/doors/CommodeDoor.h"
#include "game/doors/DoorUnlockTrigger.h"
#include "game/doors/DoubleDoor.h"
#include "game/doors/FinalCommodeDoor.h"
#include "game/doors/SingleDoor.h"

namespace game {

void RegisterDoorTypes() {
    using engine::TypeRegistry;

    TypeRegistry::RegisterEnum<SingleDoor::STATE>({{"Closed", SingleDoor::STATE::Closed},
                                                   {"Moving", SingleDoor::STATE::Moving},
                                                   {"Opened", SingleDoor::STATE::Opened}});
    TypeRegistry::RegisterEnum<SingleDoor::INITIAL_STATE>({{"Closed", SingleDoor::INITIAL_STATE::Closed},
                                                           {"Opened", SingleDoor::INITIAL_STATE::Opened},
                                                           {"Random", SingleDoor::INITIAL_STATE::Random}});
    TypeRegistry::RegisterEnum<SingleDoor::DIRECTION>(
        {{"LEFT", SingleDoor::DIRECTION::LEFT}, {"RIGHT", SingleDoor::DIRECTION::RIGHT}});
    // These names are in capitals, unlike SingleDoor::STATE: "OPENED" here, "Opened" there.
    TypeRegistry::RegisterEnum<CommodeDoor::STATE>({{"OPENED", CommodeDoor::STATE::OPENED},
                                                    {"MOVING", CommodeDoor::STATE::MOVING},
                                                    {"CLOSED", CommodeDoor::STATE::CLOSED}});

    // BaseDoor is abstract, so no object is ever just a BaseDoor. The method pointers name virtual
    // functions, so calling Open through one runs the version of the actual door.
    TypeRegistry::Register<BaseDoor>("BaseDoor")
        .Field("IsLocked", &BaseDoor::IsLocked)
        .Field("LockedMessagesIDs", &BaseDoor::LockedMessagesIDs)
        .Field("isInteractable", &BaseDoor::isInteractable)
        .Method("Open", &BaseDoor::Open)
        .Method("Close", &BaseDoor::Close)
        .Method("InteractWith", &BaseDoor::InteractWith);
    // The lock, its messages and the three common methods come from the BaseDoor entry; only what
    // SingleDoor adds is listed.
    TypeRegistry::Register<SingleDoor>("SingleDoor")
        .Inherits<BaseDoor>()
        .Field("Opened", &SingleDoor::Opened)
        .Field("Closed", &SingleDoor::Closed)
        .Field("DoorPivot", &SingleDoor::DoorPivot)
        .Field("InitialState", &SingleDoor::InitialState)
        .Field("Direction", &SingleDoor::Direction)
        .Method("FastClose", &SingleDoor::FastClose);
    TypeRegistry::Register<DoubleDoor>("DoubleDoor")
        .Inherits<BaseDoor>()
        .Field("LeftDoorPivot", &DoubleDoor::LeftDoorPivot)
        .Field("RightDoorPivot", &DoubleDoor::RightDoorPivot);

    // CommodeDoor does not derive from BaseDoor, so it has no lock fields and registers an
    // InteractWith of its own.
    TypeRegistry::Register<CommodeDoor>("CommodeDoor")
        .Field("WorksOnce", &CommodeDoor::WorksOnce)
        .Field("openedLocalPositionOfDoor", &CommodeDoor::openedLocalPositionOfDoor)
        .Method("InteractWith", &CommodeDoor::InteractWith);
    TypeRegistry::Register<FinalCommodeDoor>("FinalCommodeDoor");

    TypeRegistry::Register<DoorUnlockTrigger>("DoorUnlockTrigger")
        .Field("doorsToUnlock", &DoorUnlockTrigger::doorsToUnlock)
        .Field("objectsToDestroy", &DoorUnlockTrigger::objectsToDestroy)
        .Field("OnUnlock", &DoorUnlockTrigger::OnUnlock);
}

}  // namespace game
