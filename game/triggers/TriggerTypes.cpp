/*
 * Enters the trigger components in the engine's type registry, tying a string name to each C++
 * type and to the members that data may set or call. Every Register call starts one entry, and the
 * calls chained to it add its fields, setters and methods. AbstractActionTrigger comes first and
 * carries SetEnabled. Six types then link to it through Inherits, and the remaining six stand
 * alone and list what they need themselves.
 */
#include "game/triggers/TriggerTypes.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/data/TypeRegistry.h"
#include "game/doors/SingleDoor.h"
#include "game/triggers/AbstractActionTrigger.h"
#include "game/triggers/ActivationMonsterCallTrigger.h"
#include "game/triggers/AxeTrigger.h"
#include "game/triggers/CloseDoorActionTrigger.h"
#include "game/triggers/FinalRoomCorridorTrigger.h"
#include "game/triggers/FinalRoomTrigger.h"
#include "game/triggers/MonsterCallTrigger.h"
#include "game/triggers/PhraseOnTrigger.h"
#include "game/triggers/PlaySoundOnFailedToOpenDoor.h"
#include "game/triggers/PlaySourceTrigger.h"
#include "game/triggers/SequentActionTrigger.h"
#include "game/triggers/SimpleActionTrigger.h"
#include "game/triggers/SoundTriggersController.h"

namespace game {

// The strings are the names that data uses, and they are independent of the C++ identifiers.
// Renaming a member in code leaves its key as it was, while changing a string breaks the data that
// still uses the old one.
void RegisterTriggerTypes() {
    using engine::TypeRegistry;

    // Level data may switch any volume off and on (a disabled volume hears nobody).
    TypeRegistry::Register<AbstractActionTrigger>("AbstractActionTrigger")
        .Method("SetEnabled", &engine::Component::SetEnabled);
    TypeRegistry::Register<SimpleActionTrigger>("SimpleActionTrigger")
        .Inherits<AbstractActionTrigger>()
        .Field("Action", &SimpleActionTrigger::Action);
    // TimeBetweenActions goes through a setter instead of a plain field so that a value outside
    // the range is pulled to the nearer bound before it is stored. Code that assigns the member
    // directly gets no such limit.
    TypeRegistry::Register<SequentActionTrigger>("SequentActionTrigger")
        .Inherits<AbstractActionTrigger>()
        .Field("ActionsList", &SequentActionTrigger::ActionsList)
        .Setter<float>("TimeBetweenActions", [](SequentActionTrigger& trigger, float seconds) {
            // The range a level designer is given for this field.
            trigger.TimeBetweenActions = std::clamp(seconds, SequentActionTrigger::MIN_TIME_BETWEEN_ACTIONS,
                                                    SequentActionTrigger::MAX_TIME_BETWEEN_ACTIONS);
        });
    TypeRegistry::Register<CloseDoorActionTrigger>("CloseDoorActionTrigger")
        .Inherits<AbstractActionTrigger>()
        .Field("DoorToClose", &CloseDoorActionTrigger::DoorToClose);
    TypeRegistry::Register<PlaySourceTrigger>("PlaySourceTrigger")
        .Inherits<AbstractActionTrigger>()
        .Field("Source", &PlaySourceTrigger::Source);
    TypeRegistry::Register<AxeTrigger>("AxeTrigger")
        .Inherits<AbstractActionTrigger>()
        .Field("Axe", &AxeTrigger::Axe)
        .Field("otherAxeTrigger", &AxeTrigger::otherAxeTrigger);
    TypeRegistry::Register<ActivationMonsterCallTrigger>("ActivationMonsterCallTrigger")
        .Inherits<AbstractActionTrigger>()
        .Field("triggersContainer", &ActivationMonsterCallTrigger::triggersContainer);

    // This entry has no Inherits link to AbstractActionTrigger, so it has to name SetEnabled
    // itself.
    TypeRegistry::Register<MonsterCallTrigger>("MonsterCallTrigger")
        .Field("canInteract", &MonsterCallTrigger::canInteract)
        .Method("SetEnabled", &engine::Component::SetEnabled);
    TypeRegistry::Register<PhraseOnTrigger>("PhraseOnTrigger").Field("messageId", &PhraseOnTrigger::messageId);
    TypeRegistry::Register<FinalRoomTrigger>("FinalRoomTrigger").Field("FinalDoor", &FinalRoomTrigger::FinalDoor);
    TypeRegistry::Register<FinalRoomCorridorTrigger>("FinalRoomCorridorTrigger")
        .Field("doorToCorridor", &FinalRoomCorridorTrigger::doorToCorridor);
    // Delay is a plain field here, so no range is applied to it as it is to TimeBetweenActions.
    TypeRegistry::Register<PlaySoundOnFailedToOpenDoor>("PlaySoundOnFailedToOpenDoor")
        .Field("Source", &PlaySoundOnFailedToOpenDoor::Source)
        .Field("Delay", &PlaySoundOnFailedToOpenDoor::Delay);
    TypeRegistry::Register<SoundTriggersController>("SoundTriggersController")
        .Field("MorgueKnifeSoundTrigger", &SoundTriggersController::MorgueKnifeSoundTrigger);
}

}  // namespace game
