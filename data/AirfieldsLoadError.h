#pragma once
// The error an airfields load ends with. what() is one of the loader's fixed
// messages ("bad parse", "bad root: NAME", ...), always the same for the same
// fault; Reason() is the system's own account of why the file could not be
// opened or read ("No such file or directory", "Is a directory", "not a
// regular file", "File too large", ...), and empty when the file was read and
// its contents were refused.

#include <stdexcept>
#include <string>

class AirfieldsLoadError : public std::runtime_error {
public:
    explicit AirfieldsLoadError(const std::string& message, std::string reason = {});

    const std::string& Reason() const { return reason; }

private:
    std::string reason;
};
