/*
 * Stores a load failure's message and reason separately.
 */
#include "data/AirfieldsLoadError.h"

#include <utility>

// Inside std::move, `reason` names the parameter, not the member.
AirfieldsLoadError::AirfieldsLoadError(const std::string& message, std::string reason)
    : std::runtime_error(message), reason(std::move(reason))
{
}
