// The game's icon set: the pictures on its buttons and markers, drawn in code from distance
// shapes (platform/sdf.h) at whatever size a screen asks for.
#pragma once

#include <memory>

#include <glm/vec4.hpp>

#include "platform/texture.h"

namespace ml {

enum class IconShape {
  ArrowLeft,
  ArrowRight,
  ArrowUp,
  ArrowDown,
  Play,
  Pause,
  Home,
  Restart,
  Gear,
  Lock,
  Star,
  Close,
  Check,
  Coin,
  Music,
  Plus,
  Minus,
  Camera,
  Cart,
  Info,
  StarOutline,  // a star not (yet) given
  Trophy,       // leaderboards
};
// By IconShape value; a texture from IconTexture carries its shape's name.
inline constexpr const char* kIconShapeNames[] = {
    "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Play",        "Pause", "Home",  "Restart",
    "Gear",      "Lock",       "Star",    "Close",     "Check",       "Coin",  "Music", "Plus",
    "Minus",     "Camera",     "Cart",    "Info",      "StarOutline", "Trophy"};
// A `size` x `size` texture of `shape` in `color` on transparent black, edges smoothed.
std::shared_ptr<Texture> IconTexture(IconShape shape, int size, glm::vec4 color = {1, 1, 1, 1});

}  // namespace ml
