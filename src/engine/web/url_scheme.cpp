/*
 * Sorts addresses by scheme using string checks alone, with no network access. IsOpenableUrl
 * builds on IsWebUrl, which in turn needs UrlScheme, a host and no spaces or control characters.
 */
#include "engine/web/url_scheme.h"

#include <cctype>

namespace ml {

namespace {
bool HasUnsafeCharacters(std::string_view url) {
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return true;
  return false;
}

// The host of the authority after "//" (without a user before '@' or a port after ':').
std::string_view Host(std::string_view afterSlashes) {
  std::string_view authority = afterSlashes.substr(0, afterSlashes.find_first_of("/?#"));
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  // A bracketed IPv6 host holds colons itself, so it is cut at ']': "[::1]:80" gives "[::1]".
  // Without a ']', npos + 1 wraps to 0 and the host is empty.
  if (!authority.empty() && authority.front() == '[') return authority.substr(0, authority.find(']') + 1);
  return authority.substr(0, authority.find(':'));
}
}  // namespace

std::string UrlScheme(std::string_view url) {
  std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return "";
  std::string scheme;
  for (char c : url.substr(0, colon)) {
    unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return "";
    scheme += static_cast<char>(std::tolower(u));
  }
  return std::isalpha(static_cast<unsigned char>(scheme[0])) ? scheme : "";
}

bool IsWebUrl(std::string_view url) {
  std::string scheme = UrlScheme(url);
  if (scheme != "http" && scheme != "https") return false;
  std::string_view rest = url.substr(scheme.size() + 1);
  return rest.size() > 2 && rest.substr(0, 2) == "//" && !Host(rest.substr(2)).empty() && !HasUnsafeCharacters(url);
}

bool IsOpenableUrl(std::string_view url) {
  if (IsWebUrl(url)) return true;
  // "market:" is 7 characters, so something must follow it.
  return UrlScheme(url) == "market" && url.size() > 7 && !HasUnsafeCharacters(url);
}

}  // namespace ml
