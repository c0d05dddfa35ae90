// Addresses built from content/app.toml.
#include <cctype>

#include "platform/content.h"
#include "platform/web.h"

namespace ml {

namespace {
// RFC 3986 unreserved characters stay; everything else is %XX.
std::string PercentEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes from 0x80 up give hex digits within the table. Text is encoded byte by
  // byte: a space becomes %20, and a two-byte UTF-8 letter becomes two escapes, such as %C3%A9.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string Config(const char* table, const char* key) { return AppConfig()[table][key].asString().value_or(""); }
}  // namespace

// Picks the separator from what the base already has: "a" gives "a?id=x", "a?b=1" gives
// "a?b=1&id=x", and "a?" gives "a?id=x".
std::string UrlWithQuery(const std::string& base, const std::string& key, const std::string& value) {
  char separator = base.find('?') == std::string::npos ? '?' : '&';
  // The base already ends in a separator; zero means none is added.
  if (!base.empty() && (base.back() == '?' || base.back() == '&')) separator = '\0';
  std::string out = base;
  if (separator) out += separator;
  return out + PercentEncode(key) + "=" + PercentEncode(value);
}

std::string StoreDetailsPageUrl(const std::string& packageId) {
  return UrlWithQuery(Config("store", "details_page"), "id", packageId);
}

std::string StoreDeveloperPageUrl() {
  return UrlWithQuery(Config("store", "developer_page"), "id", Config("store", "developer_id"));
}

std::string PrivacyPolicyUrl() { return Config("links", "privacy_policy"); }

}  // namespace ml
