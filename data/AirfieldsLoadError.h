#pragma once
// The error an airfields load ends with. what() is one of the loader's fixed
// messages ("bad parse", "bad root: NAME", ...), always the same for the same
// fault; Reason() is the system's own account of why the file could not be
// opened or read ("No such file or directory", "Is a directory", "not a
// regular file", "File too large", ...), and empty when the file was read and
// its contents were refused. Where the contents were refused, Line() is the
// line of the file where the fault is (from 1; 0 where no line is to blame)
// and Airfield() names the airbase it is in ("airfield 4000 (UGSB)"; empty
// outside one), so that a user with thousands of airfields finds it.

#include <cstddef>
#include <stdexcept>
#include <string>

class AirfieldsLoadError : public std::runtime_error {
public:
    explicit AirfieldsLoadError(const std::string& message, std::string reason = {});
    AirfieldsLoadError(const std::string& message, size_t line, std::string airfield);

    const std::string& Reason() const { return reason; }
    size_t Line() const { return line; }
    const std::string& Airfield() const { return airfield; }

private:
    std::string reason;
    size_t line = 0;
    std::string airfield;
};
