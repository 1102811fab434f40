#include "app/DemoScene.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

using namespace engine;

namespace app {

namespace {

// Walks the demo body with the movement axes and turns it with a mouse drag (or the Q and E
// keys), so a person can try the corridor before the game's own player exists.
class DemoWalker : public Component {
public:
    Transform* head = nullptr;
    float speed = 2.2f;       // metres per second
    float turnRate = 0.25f;   // degrees per pixel of drag

protected:
    void OnFrame() override {
        const Vector2 mouse = Input::MousePosition();
        if (Input::GetMouseButton(0) && dragging) {
            const Vector2 delta = mouse - lastMouse;
            yaw += delta.x * turnRate;
            pitch = std::clamp(pitch + delta.y * turnRate, -80.0f, 80.0f);
        }
        if (Input::GetKey("q")) yaw -= 90.0f * Time::DeltaTime();
        if (Input::GetKey("e")) yaw += 90.0f * Time::DeltaTime();
        dragging = Input::GetMouseButton(0);
        lastMouse = mouse;
        GetTransform().SetRotation(Quaternion::Euler(0, yaw, 0));
        if (head) head->SetLocalRotation(Quaternion::Euler(pitch, 0, 0));
    }
    void OnPhysicsStep() override {
        auto* body = GetComponent<Rigidbody>();
        if (!body) return;
        const Vector3 direction = GetTransform().Right() * Input::GetAxis("Horizontal") +
                                  GetTransform().Forward() * Input::GetAxis("Vertical");
        body->MovePosition(body->Position() + direction * (speed * Time::DeltaTime()));
    }

private:
    float yaw = 0;
    float pitch = 0;
    bool dragging = false;
    Vector2 lastMouse;
};

// A failing fluorescent tube: mostly on, now and then a stutter of dark.
class DemoFlicker : public Component {
public:
    float baseIntensity = 1.2f;

protected:
    void OnFrame() override {
        auto* light = GetComponent<Light>();
        if (!light) return;
        timer -= Time::DeltaTime();
        if (timer <= 0) {
            dark = !dark && Random::Value() < 0.35f;
            timer = dark ? Random::Range(0.03f, 0.12f) : Random::Range(0.2f, 2.5f);
        }
        light->Intensity = dark ? baseIntensity * 0.08f : baseIntensity;
    }

private:
    float timer = 0;
    bool dark = false;
};

std::shared_ptr<Material> MakeMaterial(const char* name, Color color) {
    auto material = std::make_shared<Material>();
    material->Name = name;
    material->BaseColor = color;
    return material;
}

SceneObject& Block(Scene& scene, const char* name, Vector3 center, Vector3 size, const std::shared_ptr<Material>& material,
                   bool solid = true) {
    SceneObject& block = scene.CreateObject(name);
    block.GetTransform().SetPosition(center);
    block.AddComponent<MeshFilter>(MeshBuilder::Box(size));
    block.AddComponent<MeshRenderer>(material);
    if (solid) block.AddComponent<BoxCollider>().SetSize(size);
    return block;
}

bool BuildDemo(Scene& scene) {
    SceneObject& environment = scene.CreateObject("Environment");
    auto& settings = environment.AddComponent<RenderSettings>();
    settings.Fog = true;
    settings.FogColor = {0.02f, 0.025f, 0.03f, 1};
    settings.FogStartDistance = 2.0f;
    settings.FogEndDistance = 22.0f;
    settings.AmbientLight = {0.035f, 0.04f, 0.045f, 1};

    const float length = 30.0f;
    const float width = 2.8f;
    const float height = 3.0f;
    const auto plaster = MakeMaterial("plaster", {0.55f, 0.56f, 0.5f, 1});
    const auto floor = MakeMaterial("floor", {0.32f, 0.33f, 0.3f, 1});
    const auto metal = MakeMaterial("metal", {0.4f, 0.42f, 0.45f, 1});
    const auto wood = MakeMaterial("door", {0.35f, 0.25f, 0.18f, 1});
    const auto sheet = MakeMaterial("sheet", {0.7f, 0.68f, 0.6f, 1});

    Block(scene, "Floor", {0, -0.1f, length / 2}, {width + 0.4f, 0.2f, length + 0.4f}, floor);
    Block(scene, "Ceiling", {0, height + 0.1f, length / 2}, {width + 0.4f, 0.2f, length + 0.4f}, plaster);
    Block(scene, "Wall Left", {-width / 2 - 0.1f, height / 2, length / 2}, {0.2f, height, length + 0.4f}, plaster);
    Block(scene, "Wall Right", {width / 2 + 0.1f, height / 2, length / 2}, {0.2f, height, length + 0.4f}, plaster);
    Block(scene, "Wall Back", {0, height / 2, -0.1f}, {width, height, 0.2f}, plaster);
    Block(scene, "Door", {0, 1.1f, length}, {1.0f, 2.2f, 0.08f}, wood);
    Block(scene, "Door Frame", {0, height / 2, length + 0.1f}, {width, height, 0.12f}, plaster);
    Block(scene, "Gurney", {0.8f, 0.45f, 7.0f}, {0.7f, 0.9f, 2.0f}, sheet);
    Block(scene, "Cabinet", {-1.1f, 0.9f, 12.0f}, {0.5f, 1.8f, 1.0f}, metal);
    Block(scene, "Chair", {1.0f, 0.25f, 16.5f}, {0.5f, 0.5f, 0.5f}, metal);

    for (int i = 0; i < 4; ++i) {
        SceneObject& lamp = scene.CreateObject("Ceiling Lamp");
        lamp.GetTransform().SetPosition({0, height - 0.15f, 4.0f + 8.0f * static_cast<float>(i)});
        auto& light = lamp.AddComponent<Light>();
        light.Type = LightType::Point;
        light.Tint = {0.75f, 0.85f, 0.8f, 1};
        light.Range = 5.0f;
        light.Intensity = i == 1 ? 1.2f : 0.35f;
        if (i == 1) lamp.AddComponent<DemoFlicker>();
    }

    SceneObject& body = scene.CreateObject("Player");
    body.SetLayer(9);
    body.GetTransform().SetPosition({0, 0.05f, 1.5f});
    auto& capsule = body.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(1.8f);
    capsule.SetCenter({0, 0.9f, 0});
    body.AddComponent<Rigidbody>();
    auto& walker = body.AddComponent<DemoWalker>();

    SceneObject& head = scene.CreateObject("Main Camera", &body.GetTransform());
    head.GetTransform().SetLocalPosition({0, 1.7f, 0});
    walker.head = &head.GetTransform();
    auto& camera = head.AddComponent<Camera>();
    camera.FieldOfView = 65.0f;
    camera.NearClipPlane = 0.05f;
    camera.FarClipPlane = 60.0f;
    camera.BackgroundColor = settings.FogColor;
    auto& flashlight = head.AddComponent<Light>();
    flashlight.Type = LightType::Spot;
    flashlight.Tint = {1.0f, 0.95f, 0.82f, 1};
    flashlight.Intensity = 2.2f;
    flashlight.Range = 16.0f;
    flashlight.SpotAngle = 48.0f;
    flashlight.InnerSpotAngle = 26.0f;
    return true;
}

}  // namespace

void RegisterDemoScene() { SceneManager::RegisterScene("demo", BuildDemo); }

}  // namespace app
