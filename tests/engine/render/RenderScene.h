/*
 * Builds the meshes, cameras and plain materials that the render tests place in the scene. The
 * objects belong to SceneManager, so the references returned are good until the object is
 * destroyed or the engine is reset.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace test {

// Small helpers that build scene objects the way level data would.
inline engine::MeshRenderer& AddMesh(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                     engine::Vector3 position, std::shared_ptr<engine::Material> material = nullptr,
                                     int layer = 0) {
    // Layer, position and mesh filter are in place before the renderer is added, so it starts with
    // all it needs.
    engine::SceneObject& object = engine::SceneManager::CreateObject(name);
    object.SetLayer(layer);
    object.GetTransform().SetPosition(position);
    object.AddComponent<engine::MeshFilter>(std::move(mesh));
    return object.AddComponent<engine::MeshRenderer>(std::move(material));
}

inline engine::Camera& AddCamera(const std::string& name, engine::Vector3 position, float depth = 0.0f) {
    engine::SceneObject& object = engine::SceneManager::CreateObject(name);
    object.GetTransform().SetPosition(position);
    engine::Camera& camera = object.AddComponent<engine::Camera>();
    camera.Depth = depth;
    return camera;
}

// Each call makes a new material, so a test can change one without recolouring another.
inline std::shared_ptr<engine::Material> Flat(engine::Color color) {
    auto material = std::make_shared<engine::Material>();
    material->BaseColor = color;
    return material;
}

}  // namespace test
