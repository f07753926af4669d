#pragma once
// Numbers in the open data's CSV: plain decimals ("41.6103", "-6.08", "105"),
// read the same whatever the locale.

#include <optional>
#include <string_view>

namespace CsvNumber {

// The number, or std::nullopt when the text is not one whole number.
std::optional<double> Parse(std::string_view text);

// An optional column: empty is "no value" (true, with `value` reset), a
// number is its value (true), anything else is malformed (false).
bool ParseOptional(std::string_view text, std::optional<double>& value);

}  // namespace CsvNumber
