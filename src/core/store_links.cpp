/*
 * Forwards address requests to the web facility, adding the running app's identifier for the
 * details page, and hands non-empty addresses to the platform.
 */
#include "core/store_links.h"

#include "platform/device.h"
#include "platform/web.h"

namespace ml::links {

std::string StoreDetailsPage() { return StoreDetailsPageUrl(Application::identifier()); }
std::string DeveloperPage() { return StoreDeveloperPageUrl(); }
std::string PrivacyPolicyDocument() { return PrivacyPolicyUrl(); }

void Open(const std::string& url) {
  if (!url.empty()) Application::OpenURL(url);
}

}  // namespace ml::links
