/*
 * Looks ids up in the app's content by scanning a list of entries and testing one field of each, a
 * level number or a goal name.
 */
#include "services/service_ids.h"

#include "platform/content.h"

namespace ml::service_ids {

namespace {
// The id of the first entry of `list` whose `key` reads `matches`.
template <class Match>
std::string FindId(const ContentNode& list, const Match& matches) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const ContentNode entry = list.at(i);
    // The first match ends the search, even when its id is missing and reads as "".
    if (matches(entry)) return entry["id"].asString().value_or("");
  }
  return "";
}
}  // namespace

std::string LevelLeaderboard(int level) {
  return FindId(AppConfig()["game_services"]["leaderboards"],
                [level](const ContentNode& e) { return e["level"].asInt() == level; });
}

std::string Achievement(std::string_view goal) {
  // An entry whose goal does not read as a string matches nothing and is passed over.
  return FindId(AppConfig()["game_services"]["achievements"],
                [goal](const ContentNode& e) { return e["goal"].asString() == goal; });
}

}  // namespace ml::service_ids
