/*
 * Fills the settings of the simulated ad networks from the app's configuration, one table per
 * network. Each reader is handed a field that already holds its default and overwrites it only
 * with a value that passes its check, so a missing or bad key leaves the default standing. A bad
 * value costs a warning and does not stop the keys after it from being read.
 */
#include "engine/ads/sim_config.h"

#include "platform/content.h"
#include "platform/log.h"

namespace ml::adsim {

namespace {

// Both bounds are allowed values. With fill_rate = 1.5 the range 0 to 1 fails, the warning is
// logged and out stays 1.0.
void ReadNumber(const ContentNode& table, const char* key, double low, double high, double& out) {
  ContentNode node = table[key];
  if (!node.exists()) return;
  auto v = node.asNumber();
  if (v && *v >= low && *v <= high) {
    out = *v;
    return;
  }
  Log::Warning(node.Error("expected a number from " + std::to_string(low) + " to " + std::to_string(high)) +
               "; keeping " + std::to_string(out));
}

void ReadText(const ContentNode& table, const char* key, std::string& out) {
  ContentNode node = table[key];
  if (!node.exists()) return;
  if (auto s = node.asString()) {
    out = *s;
  } else if (auto i = node.asInt()) {
    // A whole number is accepted as text, so reward_amount = 5 gives "5".
    out = std::to_string(*i);
  } else {
    Log::Warning(node.Error("expected a text") + "; keeping \"" + out + "\"");
  }
}

void ReadEnd(const ContentNode& table, AdShowResult& out) {
  ContentNode node = table["video_end"];
  if (!node.exists()) return;
  // A value that is not a string becomes "", which matches no branch and ends in the warning.
  std::string v = node.asString().value_or("");
  if (v == "finished") {
    out = AdShowResult::Finished;
  } else if (v == "skipped") {
    out = AdShowResult::Skipped;
  } else if (v == "failed") {
    out = AdShowResult::Failed;
  } else {
    Log::Warning(node.Error("expected \"finished\", \"skipped\" or \"failed\""));
  }
}

// `load_seconds` is one number or [shortest, longest].
void ReadLoadSeconds(const ContentNode& table, NetworkBehaviour& b) {
  ContentNode node = table["load_seconds"];
  if (!node.exists()) return;
  if (auto one = node.asNumber(); one && *one >= 0) {
    // Equal bounds fix the latency: NetworkThread::Loop draws a delay only when the maximum is
    // above the minimum.
    b.loadSecondsMin = b.loadSecondsMax = *one;
    return;
  }
  auto low = node.at(0).asNumber();
  auto high = node.at(1).asNumber();
  // [0.5, 2] is taken; [2, 0.5] or three numbers are refused, and neither bound changes.
  if (node.size() == 2 && low && high && *low >= 0 && *high >= *low) {
    b.loadSecondsMin = *low;
    b.loadSecondsMax = *high;
    return;
  }
  Log::Warning(node.Error("expected seconds >= 0, or [shortest, longest]"));
}

NetworkBehaviour ReadNetwork(const ContentNode& table) {
  NetworkBehaviour b;
  if (!table.exists()) return b;
  constexpr double kLong = 3600.0;
  ReadNumber(table, "fill_rate", 0.0, 1.0, b.fillRate);
  ReadLoadSeconds(table, b);
  ReadNumber(table, "init_seconds", 0.0, kLong, b.initSeconds);
  ReadNumber(table, "interstitial_seconds", 0.1, kLong, b.interstitialSeconds);
  ReadNumber(table, "video_seconds", 0.1, kLong, b.videoSeconds);
  ReadNumber(table, "closable_after_seconds", 0.0, kLong, b.closableAfterSeconds);
  ReadNumber(table, "retry_seconds", 0.1, kLong, b.retrySeconds);
  ReadEnd(table, b.videoEnd);
  ReadText(table, "reward_amount", b.rewardAmount);
  ReadText(table, "reward_type", b.rewardType);
  return b;
}

}  // namespace

Behaviour ReadBehaviour() {
  Behaviour out;
  const ContentNode& simulated = AppConfig()["ads"]["simulated"];
  // The cast wraps modulo 2^32, so a seed of -1 becomes 4294967295.
  if (auto seed = simulated["seed"].asInt()) out.seed = static_cast<std::uint32_t>(*seed);
  for (int i = 0; i < AdNetworks::kCount; ++i)
    out.networks[static_cast<std::size_t>(i)] = ReadNetwork(simulated["network" + std::to_string(i)]);
  return out;
}

}  // namespace ml::adsim
