/*
 * Converts whole CSV fields to doubles with std::from_chars, keeping an empty optional field apart
 * from a bad one.
 */
#include "tools/pistevo-import/CsvNumber.h"

#include <charconv>
#include <cmath>

namespace CsvNumber {

std::optional<double> Parse(std::string_view text)
{
    // from_chars accepts no leading plus sign.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", which isfinite refuses.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool ParseOptional(std::string_view text, std::optional<double>& value)
{
    value.reset();
    if (text.empty()) {
        return true;
    }
    value = Parse(text);
    return value.has_value();
}

}  // namespace CsvNumber
