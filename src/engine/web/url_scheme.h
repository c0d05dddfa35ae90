// What kind of address a URL is, by its scheme.
#pragma once

#include <string>
#include <string_view>

namespace ml {

// The scheme before ':' in lower case ("" when there is none).
std::string UrlScheme(std::string_view url);
// http or https, with a host after "//", and no control characters or spaces.
bool IsWebUrl(std::string_view url);
// A web address or the store app's "market:" address.
bool IsOpenableUrl(std::string_view url);

}  // namespace ml
