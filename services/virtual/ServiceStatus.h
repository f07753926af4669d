#pragma once
// The Win32 codes this service answers with besides those the ABI header names.

#include <cstdint>

namespace lcd_virtual {

inline constexpr std::uint32_t kOk = 0;
inline constexpr std::uint32_t kAccessDenied = 5;       // ERROR_ACCESS_DENIED: the emulator runs as another user
inline constexpr std::uint32_t kInvalidHandle = 6;      // ERROR_INVALID_HANDLE: not the current connection or device
inline constexpr std::uint32_t kInvalidData = 13;       // ERROR_INVALID_DATA: the emulator broke the protocol
inline constexpr std::uint32_t kInvalidParameter = 87;  // ERROR_INVALID_PARAMETER
inline constexpr std::uint32_t kTimeout = 1460;         // ERROR_TIMEOUT: the emulator did not answer in time

}  // namespace lcd_virtual
