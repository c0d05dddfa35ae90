// The automation's commands for the simulated ad networks:
//   ads N fill on|off                    network N has (or has not) an ad at its next loads, and
//                                        makes one ready (or drops the ready ones) now
//   ads N ends finished|skipped|failed   how the next ad network N shows ends
//   ads N reward AMOUNT [CURRENCY]       what network N reports for a watched rewarded video
//   ads close                            the player closes the full-screen ad now
//   expect ad showing interstitial|rewarded|banner|none
//                                        banner: a banner is visible; none: no ad at all
//   network online|offline               what the device says of its internet connection
#pragma once

#include <string>
#include <vector>

#include "app/automation/script.h"

namespace ml::automation {

// "" when the words make a well-formed command of that kind; otherwise what is wrong.
std::string CheckAdsCommand(const std::vector<std::string>& words);
std::string CheckExpectAd(const std::vector<std::string>& words);
std::string CheckNetworkCommand(const std::vector<std::string>& words);

// Runs the command (its arguments, after the command words); false with `error` set on failure.
bool RunAdsCommand(const Command& c, std::string& error);
void RunNetworkCommand(const Command& c);
// What is showing now, as the expectation names it ("interstitial", "rewarded", "banner", "none").
// An expectation of `want` holds when `want` is among the answers.
std::vector<std::string> AdsShowing();

}  // namespace ml::automation
