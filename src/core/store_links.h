// The web addresses the screens open: the store's page of this app (Rate), the store's page of
// the publisher (More apps, more games) and the privacy policy document, all from
// content/app.toml through the web facility.
#pragma once

#include <string>

namespace ml::links {

// The store's details page with `id` = this app's package identifier.
std::string StoreDetailsPage();
// The store's developer page with `id` = the publisher's developer id.
std::string DeveloperPage();
// The hosted privacy policy document.
std::string PrivacyPolicyDocument();

// Opens `url` in the browser or store app; an empty address (missing from the content) opens
// nothing.
void Open(const std::string& url);

}  // namespace ml::links
