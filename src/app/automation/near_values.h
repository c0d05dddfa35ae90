// Numbers and vectors as `expect near` compares them: "2.5", or "(1, 0.5, -2)" as `print scene`
// shows a vector (two to four parts, spaces optional).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace ml::automation {

// The parts of a number (one) or a vector (two to four); nothing for any other text.
std::optional<std::vector<double>> ReadNearValue(std::string_view text);

// How far apart two values of the same size are (vectors: the straight-line distance).
double NearDistance(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace ml::automation
