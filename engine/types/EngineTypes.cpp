/*
 * Ties names used in data files to engine code: file extensions to loader functions, and
 * component, property and method names to C++ members. Each area has its own function, and
 * RegisterEngineTypes runs them all, followed by the animation and interface types. A property is
 * either a Field, bound to a member directly, or a Setter, a lambda that can convert the value or
 * pass it through the component's own method. ResetEngineForTests clears the engine's shared
 * state, then registers everything and starts the systems again.
 */
#include "engine/types/EngineTypes.h"

#include "engine/anim/AnimationTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/data/Preferences.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshGate.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFile.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/types/EngineSystems.h"
#include "engine/ui/UiTypes.h"

namespace engine {

namespace {

// Music (everything under "Audio/Music") streams from its file while it plays, and so does any
// other long clip (AudioClip::Open); the rest is decoded whole at load. Music by folder because the
// data already sorts clips so: music is heard one track at a time and flat, so a few buffers read
// ahead are all it needs, while effects are short, overlap, start at any moment and are placed in
// space, so they stay in memory.
bool IsMusicFile(const std::filesystem::path& file) {
    // Only folders count, so a file that is itself called Music does not match. Whole path parts
    // are compared: "Audio/Music/Calm/a.ogg" is music, "Audio/MusicBox/a.ogg" is not.
    const std::filesystem::path folder = file.parent_path();
    for (auto part = folder.begin(); part != folder.end(); ++part) {
        if (*part != "Audio") continue;
        // The search goes on past an Audio folder without Music right below it, so
        // "Audio/Old/Audio/Music/a.ogg" still counts.
        if (auto next = std::next(part); next != folder.end() && *next == "Music") return true;
    }
    return false;
}

void RegisterLoaders() {
    Resources::RegisterLoader<AudioClip>({".ogg", ".wav"}, [](const std::filesystem::path& file) {
        return IsMusicFile(file) ? AudioClip::OpenStreamed(file.string()) : AudioClip::Open(file.string());
    });
    // A picture returned here may still be decoding, since Texture::Load queues that work; a file
    // that cannot be read gives nullptr.
    Resources::RegisterLoader<Texture>({".png"},
                                       [](const std::filesystem::path& file) { return Texture::Load(file.string()); });
    Resources::RegisterLoader<Mesh>({".mesh"},
                                    [](const std::filesystem::path& file) { return MeshFile::Read(file.string()); });
}

// Values go through the components' own setters instead of straight into members. isTrigger and
// SetEnabled are registered once on Collider and reach the four shapes through Inherits, so a
// property added there serves them all.
void RegisterPhysics() {
    TypeRegistry::Register<Collider>("Collider")
        .Setter<bool>("isTrigger", [](Collider& c, bool value) { c.SetIsTrigger(value); })
        .Method("SetEnabled", &Component::SetEnabled);
    TypeRegistry::Register<BoxCollider>("BoxCollider")
        .Inherits<Collider>()
        .Setter<Vector3>("size", [](BoxCollider& c, Vector3 value) { c.SetSize(value); })
        .Setter<Vector3>("center", [](BoxCollider& c, Vector3 value) { c.SetCenter(value); });
    TypeRegistry::Register<SphereCollider>("SphereCollider")
        .Inherits<Collider>()
        .Setter<float>("radius", [](SphereCollider& c, float value) { c.SetRadius(value); })
        .Setter<Vector3>("center", [](SphereCollider& c, Vector3 value) { c.SetCenter(value); });
    TypeRegistry::Register<CapsuleCollider>("CapsuleCollider")
        .Inherits<Collider>()
        .Setter<float>("radius", [](CapsuleCollider& c, float value) { c.SetRadius(value); })
        .Setter<float>("height", [](CapsuleCollider& c, float value) { c.SetHeight(value); })
        .Setter<Vector3>("center", [](CapsuleCollider& c, Vector3 value) { c.SetCenter(value); });
    // "mesh": the triangles of a mesh resource (the level's merged walls and floors).
    TypeRegistry::Register<MeshCollider>("MeshCollider")
        .Inherits<Collider>()
        .Setter<std::shared_ptr<Mesh>>("mesh", [](MeshCollider& c, std::shared_ptr<Mesh> mesh) {
            // A null mesh leaves the collider with the shape it had.
            if (!mesh) return;
            // The collider gets its own copy of the vertices and indices, so the mesh resource,
            // which others may share, is neither changed nor tied to the collider's later life.
            auto triangles = std::make_shared<CollisionMesh>();
            triangles->Vertices = mesh->Vertices;
            triangles->Indices.assign(mesh->Triangles.begin(), mesh->Triangles.end());
            c.SetMesh(std::move(triangles));
        });
    TypeRegistry::Register<Rigidbody>("Rigidbody")
        .Setter<bool>("isKinematic", [](Rigidbody& r, bool value) { r.SetIsKinematic(value); })
        .Setter<bool>("useGravity", [](Rigidbody& r, bool value) { r.SetUseGravity(value); })
        .Setter<float>("stepHeight", [](Rigidbody& r, float value) { r.SetStepHeight(value); });
}

// The renderer's own material, made on first use, so one renderer's colour never changes another's.
Material& OwnMaterial(MeshRenderer& renderer) {
    // A material that is already there is reused, so the setters can run in any order and add up:
    // color then tiling makes one material on the first call and changes it on the second.
    // Assigning SharedMaterial afterwards replaces all they have set.
    if (!renderer.SharedMaterial) renderer.SharedMaterial = std::make_shared<Material>();
    return *renderer.SharedMaterial;
}

// The strings are the file format. A C++ member can be renamed freely as long as its pointer here
// follows, but changing a string breaks the files that use it.
void RegisterRender() {
    // Gives the values of lightType their spelling in files; an enumerator added to LightType
    // needs an entry here before a file can name it.
    TypeRegistry::RegisterEnum<LightType>(
        {{"Point", LightType::Point}, {"Spot", LightType::Spot}, {"Directional", LightType::Directional}});
    TypeRegistry::Register<Light>("Light")
        .Field("lightType", &Light::Type)  // "type" names the component in a file
        .Field("color", &Light::Tint)
        .Field("intensity", &Light::Intensity)
        .Field("range", &Light::Range)
        .Field("spotAngle", &Light::SpotAngle)
        .Field("innerSpotAngle", &Light::InnerSpotAngle)
        .Field("static", &Light::Static)
        .Field("baked", &Light::Baked)
        .Method("SetEnabled", &Component::SetEnabled);
    TypeRegistry::Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::FieldOfView)
        .Field("nearClipPlane", &Camera::NearClipPlane)
        .Field("farClipPlane", &Camera::FarClipPlane)
        .Field("depth", &Camera::Depth)
        .Field("backgroundColor", &Camera::BackgroundColor)
        .Method("SetEnabled", &Component::SetEnabled);
    TypeRegistry::Register<RenderSettings>("RenderSettings")
        .Field("fog", &RenderSettings::Fog)
        .Field("fogColor", &RenderSettings::FogColor)
        .Field("fogStartDistance", &RenderSettings::FogStartDistance)
        .Field("fogEndDistance", &RenderSettings::FogEndDistance)
        .Field("fogDensity", &RenderSettings::FogDensity)
        .Field("ambientLight", &RenderSettings::AmbientLight);
    // Level files describe simple geometry by its size and a surface by colour and picture.
    TypeRegistry::Register<MeshFilter>("MeshFilter")
        .Setter<std::shared_ptr<Mesh>>("mesh", [](MeshFilter& f,
                                                  std::shared_ptr<Mesh> mesh) { f.SetSharedMesh(std::move(mesh)); })
        .Setter<Vector3>("box", [](MeshFilter& f, Vector3 size) { f.SetSharedMesh(MeshBuilder::Box(size)); })
        .Setter<Vector2>("plane",
                         [](MeshFilter& f, Vector2 size) { f.SetSharedMesh(MeshBuilder::Plane(size.x, size.y)); })
        .Setter<Vector2>("quad",
                         [](MeshFilter& f, Vector2 size) { f.SetSharedMesh(MeshBuilder::Quad(size.x, size.y)); });
    // Apart from static, which is the renderer's own, the properties belong to the material, so a
    // renderer described without them gets no material from here.
    TypeRegistry::Register<MeshRenderer>("MeshRenderer")
        .Setter<Color>("color", [](MeshRenderer& r, Color color) { OwnMaterial(r).BaseColor = color; })
        .Setter<std::shared_ptr<Texture>>("texture",
                                          [](MeshRenderer& r, std::shared_ptr<Texture> texture) {
                                              // A null picture is stored too and clears an earlier
                                              // one, unlike the null meshes that the collider and
                                              // navigation setters skip.
                                              OwnMaterial(r).MainTexture = std::move(texture);
                                          })
        .Setter<Vector2>("tiling", [](MeshRenderer& r, Vector2 tiling) { OwnMaterial(r).Tiling = tiling; })
        .Setter<Color>("emission", [](MeshRenderer& r, Color color) { OwnMaterial(r).Emission = color; })
        .Setter<bool>("unlit", [](MeshRenderer& r, bool unlit) { OwnMaterial(r).Unlit = unlit; })
        .Setter<bool>("transparent",
                      [](MeshRenderer& r, bool transparent) { OwnMaterial(r).Transparent = transparent; })
        .Field("static", &MeshRenderer::Static)
        .Method("SetEnabled", &Component::SetEnabled);
    TypeRegistry::Register<SpriteRenderer>("SpriteRenderer").Method("SetEnabled", &Component::SetEnabled);
}

void RegisterAudio() {
    TypeRegistry::Register<AudioListener>("AudioListener");
    TypeRegistry::RegisterEnum<AudioGroup>({{"Effects", AudioGroup::Effects}, {"Music", AudioGroup::Music}});
    // Play and Stop are exposed by name beside the properties, so data that calls methods can
    // start and stop a source without game code.
    TypeRegistry::Register<AudioSource>("AudioSource")
        .Setter<std::shared_ptr<AudioClip>>("clip", [](AudioSource& s,
                                                       std::shared_ptr<AudioClip> clip) { s.SetClip(std::move(clip)); })
        .Setter<float>("volume", [](AudioSource& s, float value) { s.SetVolume(value); })
        .Setter<float>("pitch", [](AudioSource& s, float value) { s.SetPitch(value); })
        .Setter<bool>("loop", [](AudioSource& s, bool value) { s.SetLoop(value); })
        .Setter<float>("spatialBlend", [](AudioSource& s, float value) { s.SetSpatialBlend(value); })
        .Setter<float>("minDistance", [](AudioSource& s, float value) { s.SetMinDistance(value); })
        .Setter<float>("maxDistance", [](AudioSource& s, float value) { s.SetMaxDistance(value); })
        .Setter<bool>("playOnEnable", [](AudioSource& s, bool value) { s.SetPlayOnEnable(value); })
        .Setter<AudioGroup>("group", [](AudioSource& s, AudioGroup value) { s.SetGroup(value); })
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop);
}

void RegisterNavigation() {
    // The agent's numbers are bound straight to its members, with no setter code run on a change
    // and no range check here.
    TypeRegistry::Register<NavMeshAgent>("NavMeshAgent")
        .Field("speed", &NavMeshAgent::Speed)
        .Field("acceleration", &NavMeshAgent::Acceleration)
        .Field("angularSpeed", &NavMeshAgent::AngularSpeed)
        .Field("stoppingDistance", &NavMeshAgent::StoppingDistance);
    TypeRegistry::Register<NavMeshGate>("NavMeshGate")
        .Field("size", &NavMeshGate::Size)
        .Field("center", &NavMeshGate::Center);
    // "box": the object's box of that size, placed where the object stands, as level geometry.
    TypeRegistry::Register<NavMeshSource>("NavMeshSource")
        .Field("walkable", &NavMeshSource::Walkable)
        .Setter<Vector3>("box",
                         [](NavMeshSource& source, Vector3 size) {
                             // The box serves only as a source of corners and triangles. Corners
                             // are transformed once, with the transform as it is at this moment,
                             // so the object must already be placed; moving it later does not move
                             // the corners stored here. With an object at x = 2, unrotated and
                             // unscaled, a corner at x = 0.5 is stored at 2.5.
                             const std::shared_ptr<Mesh> box = MeshBuilder::Box(size);
                             std::vector<Vector3> vertices;
                             for (const Vector3& corner : box->Vertices)
                                 vertices.push_back(source.GetTransform().TransformPoint(corner));
                             std::vector<int> triangles(box->Triangles.begin(), box->Triangles.end());
                             source.SetGeometry(std::move(vertices), std::move(triangles));
                         })
        // "mesh": a mesh resource's triangles, placed where the object stands.
        .Setter<std::shared_ptr<Mesh>>("mesh", [](NavMeshSource& source, std::shared_ptr<Mesh> mesh) {
            if (!mesh) return;
            std::vector<Vector3> vertices;
            vertices.reserve(mesh->Vertices.size());
            // Only positions change. Their order is kept, so the triangle indices still point at
            // the right corners and can be copied as they are; the shared mesh itself is left
            // untouched.
            for (const Vector3& corner : mesh->Vertices)
                vertices.push_back(source.GetTransform().TransformPoint(corner));
            source.SetGeometry(std::move(vertices), std::vector<int>(mesh->Triangles.begin(), mesh->Triangles.end()));
        });
}

}  // namespace

// Has to run before a scene or template file that uses these names is read, and before Resources
// is asked for a clip, picture or mesh.
void RegisterEngineTypes() {
    RegisterLoaders();
    RegisterPhysics();
    RegisterRender();
    RegisterAudio();
    RegisterNavigation();
    AnimationTypes::Register();
    RegisterUiTypes();
}

// Works in two halves: first the shared state is cleared, then it is filled again. Registration
// and StartEngineSystems come after the resets so that a reset cannot wipe what they set up, and
// SetHeadless follows the Application reset for the same reason.
void ResetEngineForTests() {
    Engine::ResetForTests();
    Preferences::ResetForTests();
    Resources::ResetForTests();
    Application::ResetForTests();
    Application::SetHeadless(true);
    Renderer::ResetForTests();
    Input::Reset();
    RegisterEngineTypes();
    StartEngineSystems();
}

}  // namespace engine
