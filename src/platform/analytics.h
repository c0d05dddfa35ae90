// Mudlark platform seam: analytics.
//
// The game reports what the player does as named events: the standard game-start event and custom
// events whose whole meaning is their name (no parameters). The engine's service writes each one
// as a line of JSON ({"time": ..., "name": ...}) to analytics.jsonl in the data folder, a moment
// after it was sent (batched at the start of the next frame, and at exit); the file is rotated at
// 1 MiB, keeping one older file.
//
//   Analytics::SendGameStart();
//   Analytics::SendCustomEvent("GarageOpened_GamePlayTime:0:3:12");
//
// A name that is empty is rejected; before the engine has initialised the service nothing is
// sent. The results are for tests and tools: the game ignores them, as a phone game does.
// Main thread.
#pragma once

#include <string>
#include <vector>

namespace ml {

namespace Analytics {

enum class SendResult { Sent, Rejected, NotInitialized };

inline constexpr const char* kGameStartEvent = "game_start";

SendResult SendGameStart();
SendResult SendCustomEvent(const std::string& name);

// The names of the events sent in this run, in order.
std::vector<std::string> SentThisRun();

}  // namespace Analytics

}  // namespace ml
