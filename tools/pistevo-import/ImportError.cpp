/*
 * Hands the message unchanged to std::runtime_error, which keeps it for what().
 */
#include "tools/pistevo-import/ImportError.h"

ImportError::ImportError(const std::string& message) : std::runtime_error(message) {}
