// The web addresses the screens open: the store's page of this app (Rate), the store's page of
// the publisher (More apps, more games), and the privacy policy document. The addresses live in
// content/app.toml; only the `id` query key of the two store pages is fixed here.
//
// A missing address is logged and gives an empty string; callers open nothing then.
#pragma once

#include <string>
#include <string_view>

namespace ml::links {

// The store's details page with `id` = this app's package identifier.
std::string StoreDetailsPage();
// The store's developer page with `id` = the publisher's developer id.
std::string DeveloperPage();
// The hosted privacy policy document.
std::string PrivacyPolicyDocument();

// Opens `url` in the browser or store app; an empty address opens nothing.
void Open(const std::string& url);

// `base` with the query key `key` set to `value` (percent-encoded), after a '?' or an '&'.
std::string WithQuery(std::string_view base, std::string_view key, std::string_view value);

}  // namespace ml::links
