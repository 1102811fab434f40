/*
 * Turns a camera's transform and lens settings into matrices, and maps between world points and
 * window pixels. WorldToScreenPoint goes through both matrices, while ScreenPointToRay inverts the
 * projection by hand, so a change to the viewport or field of view handling in one must be matched
 * in the other.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/CameraMath.h"
#include "engine/render/RenderParticipants.h"

namespace engine {

float Camera::Aspect(Vector2 screenSize) const {
    const float width = screenSize.x * Viewport.Width;
    const float height = screenSize.y * Viewport.Height;
    return height > 0 ? width / height : 1.0f;
}

Matrix4x4 Camera::ViewMatrix() const {
    const Transform& transform = GetTransform();
    return CameraMath::ViewMatrix(transform.Position(), transform.Rotation());
}

Matrix4x4 Camera::ProjectionMatrix(float aspect) const {
    return CameraMath::Perspective(FieldOfView, aspect, NearClipPlane, FarClipPlane);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, Vector2 screenSize) const {
    const Transform& transform = GetTransform();
    // Measured along the view direction, so it is negative behind the camera; x and y are filled
    // in there too, so check z first.
    const float depth = Vector3::Dot(world - transform.Position(), transform.Forward());
    const Vector3 ndc = (ProjectionMatrix(Aspect(screenSize)) * ViewMatrix()).MultiplyPoint(world);
    // With X and Width both 0.5 in an 800 pixel window, ndc.x 0 lands at 600.
    const float x = (Viewport.X + (ndc.x * 0.5f + 0.5f) * Viewport.Width) * screenSize.x;
    const float y = (Viewport.Y + (ndc.y * 0.5f + 0.5f) * Viewport.Height) * screenSize.y;
    return {x, y, depth};
}

CameraRay Camera::ScreenPointToRay(Vector2 screenPoint, Vector2 screenSize) const {
    const Transform& transform = GetTransform();
    const float width = std::max(screenSize.x * Viewport.Width, 1.0f);
    const float height = std::max(screenSize.y * Viewport.Height, 1.0f);
    const float ndcX = ((screenPoint.x - Viewport.X * screenSize.x) / width) * 2.0f - 1.0f;
    const float ndcY = ((screenPoint.y - Viewport.Y * screenSize.y) / height) * 2.0f - 1.0f;
    // The same clamp as in CameraMath::Perspective, so rays match the drawn picture.
    const float tanHalf = std::tan(Clamp(FieldOfView, 1.0f, 179.0f) * DEG_TO_RAD * 0.5f);
    const Vector3 local{ndcX * tanHalf * (width / height), ndcY * tanHalf, 1.0f};
    return {transform.Position(), transform.TransformDirection(local).Normalized()};
}

void Camera::OnLiveChanged(bool nowLive) { RenderParticipants::Cameras().Set(*this, nowLive); }

}  // namespace engine
