/*
 * Registers four padlock components with the engine's type registry, pairing each member pointer
 * with the string name that stands for it. It makes one chained call per component, and
 * CombinationController also registers two methods besides its fields.
 */
#include "game/doors/PadlockTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/data/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/doors/CombiLockScript.h"
#include "game/doors/CombinationController.h"
#include "game/doors/LockCamera.h"
#include "game/doors/RaycastManager_Padlock.h"
#include "game/doors/SingleDoor.h"

namespace game {

void RegisterPadlockTypes() {
    using engine::TypeRegistry;

    // The strings are separate from the C++ names: renaming a member changes only the pointer
    // here, while changing a string changes the name scene and template files must use. Names
    // differing only in case are distinct entries, such as the field spinSound and the method
    // SpinSound.
    TypeRegistry::Register<CombinationController>("CombinationController")
        .Field("DoorToUnlock", &CombinationController::DoorToUnlock)
        .Field("spinSound", &CombinationController::spinSound)
        .Field("unlockSound", &CombinationController::unlockSound)
        .Field("interactSound", &CombinationController::interactSound)
        .Method("SpinSound", &CombinationController::SpinSound)
        .Method("UnlockSound", &CombinationController::UnlockSound);
    TypeRegistry::Register<CombiLockScript>("CombiLockScript")
        .Field("buttonToRotate", &CombiLockScript::buttonToRotate)
        .Field("combiNumber", &CombiLockScript::combiNumber)
        .Field("combiLimit", &CombiLockScript::combiLimit)
        .Field("row1", &CombiLockScript::row1)
        .Field("row2", &CombiLockScript::row2)
        .Field("row3", &CombiLockScript::row3)
        .Field("row4", &CombiLockScript::row4);
    TypeRegistry::Register<LockCamera>("LockCamera")
        .Field("Lock", &LockCamera::Lock)
        .Field("LockPreview", &LockCamera::LockPreview);
    TypeRegistry::Register<RaycastManager_Padlock>("RaycastManager_Padlock")
        .Field("rayLength", &RaycastManager_Padlock::rayLength)
        .Field("layerMaskInteract", &RaycastManager_Padlock::layerMaskInteract)
        .Field("cHNormal", &RaycastManager_Padlock::cHNormal)
        .Field("cHHighlight", &RaycastManager_Padlock::cHHighlight);
}

}  // namespace game
