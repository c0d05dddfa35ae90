// The click action every promotion panel ends in: the store's details page of an app.
#pragma once

#include <functional>
#include <string>

namespace ml {

// An action that opens the store's details page of `id` (the id percent-encoded into the query
// key `id`). The id is captured now.
std::function<void()> StoreAction(const std::string& id);

// Whether `id` is this game's own package id (the game never promotes itself).
bool IsOwnApp(const std::string& id);

}  // namespace ml
