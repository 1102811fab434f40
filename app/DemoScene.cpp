/*
 * Builds a small corridor scene entirely from code and registers its builder under a name.
 * BuildDemo creates the fog settings, the blocks, the lamps and a body carrying the camera and a
 * spot light, then passes that light to BuildInterface. From then on three components run the
 * scene: one moves the body, one stutters a lamp, and one joins the button, slider and label to
 * the spot light. That Light is the shared state: its Enabled and Intensity are what the controls
 * change and what the label reads back.
 */
#include "app/DemoScene.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Random.h"
#include "engine/data/Resources.h"
#include "engine/render/Texture.h"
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
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

using namespace engine;

namespace app {

namespace {

// Walks the demo body with the movement axes and turns it with a mouse drag (or the Q and E
// keys), so a person can try the corridor before the game's own player exists.
class DemoWalker : public Component {
public:
    // Takes the pitch alone, so the body and its capsule stay upright while the view tilts. May be
    // null; then only the yaw shows.
    Transform* head = nullptr;
    float speed = 2.2f;       // metres per second
    float turnRate = 0.25f;   // degrees per pixel of drag

protected:
    void OnFrame() override {
        const Vector2 mouse = Input::MousePosition();
        // Here dragging still holds the previous frame's button state, so a movement counts only
        // when the button was down in both frames. The frame of the press itself turns nothing,
        // wherever the pointer came down.
        if (Input::GetMouseButton(0) && dragging) {
            const Vector2 delta = mouse - lastMouse;
            yaw += delta.x * turnRate;
            // Stops short of straight up and down, where the view would tip over. A drag of 40
            // pixels changes the angle by 10 degrees.
            pitch = std::clamp(pitch + delta.y * turnRate, -80.0f, 80.0f);
        }
        // Scaled by the frame time, 1.5 degrees in a frame of 1/60 s. The drag above is not,
        // because its pixels already measure how far the hand moved.
        if (Input::GetKey("q")) yaw -= 90.0f * Time::DeltaTime();
        if (Input::GetKey("e")) yaw += 90.0f * Time::DeltaTime();
        dragging = Input::GetMouseButton(0);
        lastMouse = mouse;
        // The rotation is rebuilt from yaw every frame, so a turn given to the body elsewhere is
        // lost unless it goes through yaw.
        GetTransform().SetRotation(Quaternion::Euler(0, yaw, 0));
        if (head) head->SetLocalRotation(Quaternion::Euler(pitch, 0, 0));
    }
    void OnPhysicsStep() override {
        // The movement goes through the rigidbody in the physics step, along the axes that OnFrame
        // last turned. With the forward axis at 1 and a step of 0.02 s the body advances 0.044 m.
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
    // The lit level. OnFrame writes the light's Intensity every frame, so a lamp with this
    // component is dimmed or brightened here, not on the Light.
    float baseIntensity = 1.2f;

protected:
    void OnFrame() override {
        auto* light = GetComponent<Light>();
        if (!light) return;
        timer -= Time::DeltaTime();
        if (timer <= 0) {
            // A dark spell is always followed by a lit one. A lit spell turns dark only when the
            // draw falls below 0.35, so several lit spells may run together. The timer starts at
            // 0, which makes the first frame draw at once.
            dark = !dark && Random::Value() < 0.35f;
            timer = dark ? Random::Range(0.03f, 0.12f) : Random::Range(0.2f, 2.5f);
        }
        // Dark is a faint glow, not off: 1.2 * 0.08 = 0.096.
        light->Intensity = dark ? baseIntensity * 0.08f : baseIntensity;
    }

private:
    float timer = 0;
    bool dark = false;
};

// The demo's interface: the flashlight button switches the light, the slider sets its
// brightness, and the label says both in English and Russian.
class DemoControls : public Component {
public:
    // BuildInterface fills these four after adding the component. The button and slider must be
    // set by the time OnCreated runs, since one that is empty then gets no listener.
    Ref<Light> flashlight;
    Ref<Text> status;
    Ref<Button> toggle;
    Ref<Slider> brightness;

protected:
    void OnCreated() override {
        if (toggle) toggle->onClick.AddListener(this, &DemoControls::Toggle);
        if (brightness) brightness->onValueChanged.AddListener(this, &DemoControls::SetBrightness);
        Show();
    }
    // Takes out the same pairs OnCreated put in, so the button and slider do not call into a
    // component that is gone.
    void OnDestroyed() override {
        if (toggle) toggle->onClick.RemoveListener(this, &DemoControls::Toggle);
        if (brightness) brightness->onValueChanged.RemoveListener(this, &DemoControls::SetBrightness);
    }

private:
    void Toggle() {
        // Only the enabled flag changes, so the brightness survives being switched off. Likewise
        // the slider sets the brightness of a dark flashlight without lighting it.
        if (flashlight) flashlight->SetEnabled(!flashlight->Enabled());
        Show();
    }
    void SetBrightness(float value) {
        if (flashlight) flashlight->Intensity = value;
        Show();
    }
    // Reads the light itself, not a copy of its state, so it must run after each change. At the
    // start it gives "Flashlight on (2.2)" and the same in Russian.
    void Show() {
        if (!status || !flashlight) return;
        const bool on = flashlight->Enabled();
        char intensity[16];
        std::snprintf(intensity, sizeof intensity, "%.1f", static_cast<double>(flashlight->Intensity));
        status->text = std::string(on ? "Flashlight on" : "Flashlight off") + " (" + intensity + ")  /  " +
                       (on ? "Фонарик включён" : "Фонарик выключен") + " (" + intensity + ")";
    }
};

// Makes a rectangle of fixed size: with both anchors on one point, sizeDelta is the whole size and
// position is the pivot's offset from that point. The status bar, for example, sits 24 units above
// the middle of the bottom edge.
RectTransform& Panel(Scene& scene, const char* name, Transform& parent, Vector2 anchor, Vector2 pivot, Vector2 position,
                     Vector2 size) {
    SceneObject& object = scene.CreateObject(name, &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

// The opposite of Panel: the anchors span the parent and sizeDelta is zero, so the text box is
// exactly as large as its parent.
Text& Label(Scene& scene, Transform& parent, const char* name, std::string text, int size, TextAnchor alignment) {
    SceneObject& object = scene.CreateObject(name, &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    auto& label = object.AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = size;
    label.alignment = alignment;
    // The text covers its whole parent, so it must let the pointer through, or the caption would
    // take the clicks meant for the button.
    label.raycastTarget = false;
    label.color = {0.85f, 0.82f, 0.75f, 1};
    return label;
}

void BuildInterface(Scene& scene, Light& flashlight) {
    SceneObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.SetLayer(5);
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>().matchWidthOrHeight = 0.5f;
    Transform& canvas = canvasObject.GetTransform();

    RectTransform& bar = Panel(scene, "Status Bar", canvas, {0.5f, 0}, {0.5f, 0}, {0, 24}, {900, 96});
    bar.Object().AddComponent<UiImage>().color = {0.02f, 0.02f, 0.02f, 0.6f};
    Text& status = Label(scene, bar.GetTransform(), "Status", "", 22, TextAnchor::UpperCenter);

    RectTransform& buttonRect = Panel(scene, "Flashlight Button", bar.GetTransform(), {0, 0}, {0, 0}, {16, 10}, {240, 40});
    buttonRect.Object().AddComponent<UiImage>().color = {0.25f, 0.22f, 0.2f, 0.95f};
    auto& button = buttonRect.Object().AddComponent<Button>();
    Label(scene, buttonRect.GetTransform(), "Caption", "Flashlight / Фонарик", 18, TextAnchor::MiddleCenter);

    // In the bar's 900 units the button takes 16 to 256 and the slider 324 to 884, so they stay 68
    // apart. Both are centred 30 above the bar's bottom, which leaves the top for the status text.
    RectTransform& sliderRect = Panel(scene, "Brightness", bar.GetTransform(), {1, 0}, {1, 0}, {-16, 22}, {560, 16});
    sliderRect.Object().AddComponent<UiImage>().color = {0.15f, 0.15f, 0.15f, 0.95f};
    auto& slider = sliderRect.Object().AddComponent<Slider>();
    RectTransform& fill = Panel(scene, "Fill", sliderRect.GetTransform(), {0, 0}, {0, 0.5f}, {0, 0}, {0, 0});
    // Panel put both anchors at the lower left corner. Raising the upper one stretches the fill
    // over the slider's height, while its own width stays zero.
    fill.anchorMax = {0, 1};
    fill.Object().AddComponent<UiImage>().color = {0.75f, 0.68f, 0.45f, 1};
    RectTransform& handle = Panel(scene, "Handle", sliderRect.GetTransform(), {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {18, 30});
    handle.Object().AddComponent<UiImage>().color = {0.9f, 0.88f, 0.8f, 1};
    slider.fillRect = &fill;
    slider.handleRect = &handle;
    // The range comes before the value, and must contain the flashlight's starting intensity of
    // 2.2.
    slider.SetMinValue(0.2f);
    slider.SetMaxValue(4.0f);
    // The slider takes its first value from the light, so nobody needs to be notified and the
    // light is not written back.
    slider.SetValueWithoutNotify(flashlight.Intensity);

    auto& controls = canvasObject.AddComponent<DemoControls>();
    controls.flashlight = &flashlight;
    controls.status = &status;
    controls.toggle = &button;
    controls.brightness = &slider;
}

// A surface from the generated textures, tiled about once a metre; plain colour when the
// picture is not there (a build without the generated assets still shows the corridor).
std::shared_ptr<Material> MakeMaterial(const char* name, Color color, const char* texture = nullptr, Vector2 tiling = {1, 1}) {
    auto material = std::make_shared<Material>();
    material->Name = name;
    material->BaseColor = color;
    if (texture) material->MainTexture = Resources::Load<Texture>(texture);
    material->Tiling = tiling;
    return material;
}

// One size serves both the mesh and the collider, so what is seen is what stops the body. Blocks
// given the same material share that one object, and a change to it shows on all of them.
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
    // Shorter than the 30 m corridor, so the far door is lost in the fog from the starting place,
    // 28.5 m away.
    settings.FogEndDistance = 22.0f;
    settings.AmbientLight = {0.035f, 0.04f, 0.045f, 1};

    // The corridor runs along z from 0 to length, is centred on x = 0 and has its floor surface at
    // y = 0. The shell below is derived from these three values, but the props and lamps have
    // fixed places.
    const float length = 30.0f;
    const float width = 2.8f;
    const float height = 3.0f;
    const auto plaster = MakeMaterial("plaster", {0.8f, 0.82f, 0.76f, 1}, "Textures/plaster", {length / 2, height / 2});
    const auto ceiling = MakeMaterial("ceiling", {0.6f, 0.6f, 0.58f, 1}, "Textures/plaster", {2, length / 2});
    const auto floor = MakeMaterial("floor", {0.7f, 0.7f, 0.68f, 1}, "Textures/hospital_floor", {2, length / 2});
    const auto metal = MakeMaterial("metal", {0.8f, 0.82f, 0.85f, 1}, "Textures/metal");
    const auto wood = MakeMaterial("door", {0.9f, 0.85f, 0.8f, 1}, "Textures/door");
    const auto sheet = MakeMaterial("sheet", {0.7f, 0.68f, 0.6f, 1});

    // The 0.2 m slab is centred at -0.1, which puts its top at 0. The extra 0.4 m carries it under
    // the walls, whose outer faces lie at x = -1.6 and 1.6.
    Block(scene, "Floor", {0, -0.1f, length / 2}, {width + 0.4f, 0.2f, length + 0.4f}, floor);
    Block(scene, "Ceiling", {0, height + 0.1f, length / 2}, {width + 0.4f, 0.2f, length + 0.4f}, ceiling);
    Block(scene, "Wall Left", {-width / 2 - 0.1f, height / 2, length / 2}, {0.2f, height, length + 0.4f}, plaster);
    Block(scene, "Wall Right", {width / 2 + 0.1f, height / 2, length / 2}, {0.2f, height, length + 0.4f}, plaster);
    Block(scene, "Wall Back", {0, height / 2, -0.1f}, {width, height, 0.2f}, plaster);
    Block(scene, "Door", {0, 1.1f, length}, {1.0f, 2.2f, 0.08f}, wood);
    // A full wall behind the door, closing the corridor. It begins at z = 30.04, just where the
    // back of the door ends.
    Block(scene, "Door Frame", {0, height / 2, length + 0.1f}, {width, height, 0.12f}, plaster);
    // Each prop's centre is half its height above the floor, so it stands on it. The gurney spans
    // x from 0.45 to 1.15, leaving 1.85 m to pass on the left.
    Block(scene, "Gurney", {0.8f, 0.45f, 7.0f}, {0.7f, 0.9f, 2.0f}, sheet);
    Block(scene, "Cabinet", {-1.1f, 0.9f, 12.0f}, {0.5f, 1.8f, 1.0f}, metal);
    Block(scene, "Chair", {1.0f, 0.25f, 16.5f}, {0.5f, 0.5f, 0.5f}, metal);

    for (int i = 0; i < 4; ++i) {
        SceneObject& lamp = scene.CreateObject("Ceiling Lamp");
        // The lamps hang at z = 4, 12, 20 and 28. From 2.85 m up, a range of 5 reaches about 4.1 m
        // along the floor each way, so neighbouring pools just meet.
        lamp.GetTransform().SetPosition({0, height - 0.15f, 4.0f + 8.0f * static_cast<float>(i)});
        auto& light = lamp.AddComponent<Light>();
        light.Type = LightType::Point;
        light.Tint = {0.75f, 0.85f, 0.8f, 1};
        light.Range = 5.0f;
        // The second lamp alone is bright and flickers. Its 1.2 matches DemoFlicker's
        // baseIntensity, which takes over from the first frame.
        light.Intensity = i == 1 ? 1.2f : 0.35f;
        if (i == 1) lamp.AddComponent<DemoFlicker>();
    }

    SceneObject& body = scene.CreateObject("Player");
    body.SetLayer(9);
    body.GetTransform().SetPosition({0, 0.05f, 1.5f});
    auto& capsule = body.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(1.8f);
    // Centred at half its height, the capsule has its bottom at the body's origin. The body starts
    // at y = 0.05, so it does not begin inside the floor.
    capsule.SetCenter({0, 0.9f, 0});
    body.AddComponent<Rigidbody>();
    auto& walker = body.AddComponent<DemoWalker>();

    // As a child of the body the camera inherits its movement and yaw, and the walker adds the
    // pitch. The eyes, at 1.7 m, are just below the capsule's top.
    SceneObject& head = scene.CreateObject("Main Camera", &body.GetTransform());
    head.GetTransform().SetLocalPosition({0, 1.7f, 0});
    walker.head = &head.GetTransform();
    auto& camera = head.AddComponent<Camera>();
    camera.FieldOfView = 65.0f;
    // Well under the capsule's 0.3 m radius, so a wall the body leans against is not cut away.
    camera.NearClipPlane = 0.05f;
    camera.FarClipPlane = 60.0f;
    // The same colour as the fog, so distant surfaces fade into the background without an edge.
    camera.BackgroundColor = settings.FogColor;
    auto& flashlight = head.AddComponent<Light>();
    flashlight.Type = LightType::Spot;
    flashlight.Tint = {1.0f, 0.95f, 0.82f, 1};
    flashlight.Intensity = 2.2f;
    flashlight.Range = 16.0f;
    flashlight.SpotAngle = 48.0f;
    flashlight.InnerSpotAngle = 26.0f;
    BuildInterface(scene, flashlight);
    return true;
}

}  // namespace

void RegisterDemoScene() { SceneManager::RegisterScene("demo", BuildDemo); }

}  // namespace app
