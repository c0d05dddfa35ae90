// Reading the ad sequence string: comma-separated decimal network ids.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ml {

// The pieces between commas; an empty piece is a piece ("1,,2" has three, "" has one).
std::vector<std::string> SplitAtCommas(std::string_view text);
// A decimal 32-bit integer with an optional sign and white space around it; nullopt otherwise.
std::optional<int> ParseDecimalInt32(std::string_view text);

}  // namespace ml
