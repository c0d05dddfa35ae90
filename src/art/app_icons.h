// The pictures of the maker's other apps, as the more-apps list and the demo promotion server
// show them: a vehicle or craft in white on a rounded tile of the app's colour, drawn by code.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include <glm/vec4.hpp>

#include "platform/texture.h"

namespace ml {

enum class AppPicture { Car, Boat, Tractor, Truck, Bike, Plane };
inline constexpr const char* kAppPictureNames[] = {"car", "boat", "tractor", "truck", "bike", "plane"};
// By name ("car", ...); nullopt for a name not in the list.
std::optional<AppPicture> AppPictureByName(std::string_view name);

// A `size` x `size` app icon: `picture` in white on a tile shading from `colour` to a darker one.
std::shared_ptr<Texture> AppIconTexture(AppPicture picture, glm::vec4 colour, int size);
// The shape alone, on a unit square with y down (negative inside), for pictures of other sizes.
float AppPictureShape(AppPicture picture, glm::vec2 p);

}  // namespace ml
