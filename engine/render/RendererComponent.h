#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/DrawList.h"

namespace engine {

// What mesh and sprite renderers share: the enabled flag (the component's own) and a way to
// turn themselves into draw items. Game code that only switches drawing on and off, like the
// floor controller or the final monster, holds this type.
class RendererComponent : public Component {
public:
    // The renderer's box in world space; empty when it has nothing to draw.
    virtual Bounds WorldBounds() const = 0;
    // Fills `item` for this frame; false when there is nothing to draw (no mesh, no sprite).
    // `frame` keeps any material made for this frame.
    virtual bool BuildDrawItem(DrawItem& item, RenderFrame& frame) const = 0;
    // Drawn in the blended pass, after every opaque item.
    virtual bool IsTransparent() const = 0;
    // True when WorldBounds changes only as the transform (or a parent) moves or as a mesh or
    // mesh filter changes, which the renderer index hears of; other renderers are tested in
    // every frame.
    virtual bool BoundsFollowMoves() const { return false; }

protected:
    void OnLiveChanged(bool nowLive) override;

private:
    friend class RendererIndex;
    friend class Renderer;
    std::int32_t indexEntry = -1;  // place in the renderer index, -1 when not live
    mutable DrawItemStamp built;   // see Renderer::BuildFrameInto
};

}  // namespace engine
