// The automation's commands for the player services: the next sign-in result, what the
// notification and analytics services hold, and typing into the focused text field.
#pragma once

#include <ostream>
#include <string>

namespace ml::automation {

// `services signin ok|fail`: the result of the next game-services sign-in.
void SetNextSignIn(bool ok);
// `print notifications`: the scheduled notifications, soonest first, one a line:
//   3 channel_2 fires 2026-12-24 13:07:41 (41 min after scheduling): Mudlark: <text>
void PrintNotifications(std::ostream& out);
// `print analytics`: the events sent in this run, one name a line.
void PrintAnalytics(std::ostream& out);
// `type TEXT`: `text` typed into the focused input field. False (with `error`) when no field can
// be typed into.
bool TypeText(const std::string& text, std::string& error);

}  // namespace ml::automation
