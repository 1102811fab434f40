#pragma once

namespace engine {

// Makes the canvas types known to level files: Canvas, RectTransform, CanvasGroup, Image,
// Text, Button, Slider, with their fields and data-callable methods, and the loader that reads
// a picture file as a sprite. Safe to call more than once.
void RegisterUiTypes();

}  // namespace engine
