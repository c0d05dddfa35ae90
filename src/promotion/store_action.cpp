/*
 * Builds the store-page action and tests for the game's own id.
 */
#include "promotion/store_action.h"

#include "platform/device.h"
#include "platform/web.h"

namespace ml {

std::function<void()> StoreAction(const std::string& id) {
  // Captured by copy, since the action runs long after the referenced string may be gone.
  return [id] { Application::OpenURL(StoreDetailsPageUrl(id)); };
}

bool IsOwnApp(const std::string& id) { return id == Application::identifier(); }

}  // namespace ml
