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
  Water,        // a drop over two waves
  HandBrake,    // the parking-brake sign: a P in a ring between two brackets
  Reverse,      // the reverse gear: an R on a gear lever's knob
  Gauge,        // a thick ring, for dials (a filled image of it shows a share)
};
// By IconShape value; a texture from IconTexture carries its shape's name.
inline constexpr const char* kIconShapeNames[] = {
    "ArrowLeft", "ArrowRight", "ArrowUp",     "ArrowDown", "Play",  "Pause",     "Home",    "Restart", "Gear",
    "Lock",      "Star",       "Close",       "Check",     "Coin",  "Music",     "Plus",    "Minus",   "Camera",
    "Cart",      "Info",       "StarOutline", "Trophy",    "Water", "HandBrake", "Reverse", "Gauge"};
// A `size` x `size` texture of `shape` in `color` on transparent black, edges smoothed.
std::shared_ptr<Texture> IconTexture(IconShape shape, int size, glm::vec4 color = {1, 1, 1, 1});
// A bold pointer (the way to go), pointing up when `degreesClockwise` is 0 and turned clockwise by
// it, with a dark rim so it reads over any ground.
std::shared_ptr<Texture> PointerTexture(float degreesClockwise, int size, glm::vec4 color = {1, 1, 1, 1});

}  // namespace ml
