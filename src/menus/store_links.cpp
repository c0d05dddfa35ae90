/*
 * Builds web addresses from the app configuration and passes them to the platform to open. An
 * empty string means no address and travels through the whole chain: Address returns it, WithQuery
 * keeps it empty and Open ignores it.
 */
#include "menus/store_links.h"

#include <cstdio>

#include "platform/content.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/web.h"

namespace ml::links {

namespace {

std::string Address(std::string_view table, std::string_view key) {
  const ContentNode node = AppConfig()[table][key];
  if (auto text = node.asString(); text && !text->empty()) return *text;
  Log::Error(node.Error("expected a web address"));
  return {};
}

std::string PercentEncode(std::string_view text) {
  std::string out;
  // Unsigned bytes matter: a negative char would be widened and print more than two hex digits. A
  // space becomes %20, and a multi-byte UTF-8 letter becomes one group per byte.
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two digits and the terminator.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

}  // namespace

void Open(const std::string& url) {
  if (!url.empty()) Application::OpenURL(url);
}

std::string WithQuery(std::string_view base, std::string_view key, std::string_view value) {
  if (base.empty()) return {};
  std::string url(base);
  url += url.find('?') == std::string::npos ? '?' : '&';
  url += PercentEncode(key);
  url += '=';
  url += PercentEncode(value);
  return url;
}

std::string StoreDetailsPage() { return WithQuery(Address("store", "details_page"), "id", Application::identifier()); }

std::string DeveloperPage() {
  const std::string developer = Address("store", "developer_id");
  // WithQuery checks only its base, so an empty id would otherwise give an address ending in
  // "id=".
  if (developer.empty()) return {};
  return WithQuery(Address("store", "developer_page"), "id", developer);
}

std::string PrivacyPolicyDocument() { return Address("privacy", "policy"); }

}  // namespace ml::links
