#include "data/AirfieldsLoadError.h"

#include <utility>

// Inside std::move, `reason` names the parameter, not the member.
AirfieldsLoadError::AirfieldsLoadError(const std::string& message, std::string reason)
    : std::runtime_error(message), reason(std::move(reason))
{
}

AirfieldsLoadError::AirfieldsLoadError(const std::string& message, size_t line, std::string airfield)
    : std::runtime_error(message), line(line), airfield(std::move(airfield))
{
}
