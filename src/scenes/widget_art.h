// The art of the widgets, drawn by code and kept in one cache for every screen. A picture is
// shared by the images that show it at the same time and goes with the last of them
// (SharedWhileUsed): a screen's art leaves with its scene instead of staying, with its GPU copy,
// for the whole run, and a later window (a new renderer) gets it drawn anew.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "art/icons.h"
#include "platform/texture.h"

namespace ml::widgets {

// The cached picture named `key`, made by `make` when no image shows it any more. The key names
// everything the picture depends on; it also becomes the sprite's name (the inspector shows it).
std::shared_ptr<Sprite> SharedSprite(const std::string& key, const std::function<std::shared_ptr<Sprite>()>& make);

// A rounded face for a Sliced image of any size: `fill` inside a ring `ring` units wide of
// `ringColour` (no ring at 0). Faces of two colours (the driving controls' light rim) come from
// here; panels and buttons use PanelSprite.
std::shared_ptr<Sprite> RoundedSprite(float radius, glm::vec4 fill, float ring = 0.0f,
                                      glm::vec4 ringColour = {0, 0, 0, 1});
// The panel art: white with a two-unit edge at 60 % grey. An image tints it with its colour, so one
// small picture per radius serves panels of every size and colour, each with a darker edge of
// its own colour.
std::shared_ptr<Sprite> PanelSprite(float radius);

// An icon drawn white (an image tints it), `pixels` square.
std::shared_ptr<Sprite> IconSprite(IconShape shape, int pixels);
// The icon picture's side for an icon shown `size` canvas units wide: 64 pixels up to 64 units,
// 128 above, so an icon is never enlarged on a 1280 x 720 screen.
int IconPixels(float size);

}  // namespace ml::widgets
