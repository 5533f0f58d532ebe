#pragma once
// The failure of a serial-port operation: a code saying which operation failed and why, and the
// system's errno at that moment. No message text: the catcher decides what the operator sees.

#include <cstdint>

namespace tarvex {

struct ECommError {
    std::int32_t code = 0;
    std::int32_t lastError = 0;  // errno of the failing call, 0 when no call failed
};

inline constexpr std::int32_t kBaudRejected = 1;        // set baud rate on an open port
inline constexpr std::int32_t kStopBitsRejected = 3;    // stop bits, RTS or DTR on an open port
inline constexpr std::int32_t kParityRejected = 4;
inline constexpr std::int32_t kDataBitsRejected = 5;
inline constexpr std::int32_t kNameWhileOpen = 6;       // set port name while open
inline constexpr std::int32_t kPortNotUsable = 7;       // not open, or no longer in the port list
inline constexpr std::int32_t kOpenFailed = 8;
inline constexpr std::int32_t kWriteFailed = 9;
inline constexpr std::int32_t kReadFailed = 10;
inline constexpr std::int32_t kCloseFailed = 11;
inline constexpr std::int32_t kGetSettingsFailed = 14;  // open: current settings unreadable
inline constexpr std::int32_t kSetSettingsFailed = 15;  // open: settings refused; close: saved ones not put back
inline constexpr std::int32_t kQueueSizesFailed = 16;   // kept for completeness: Linux tty queues are fixed
inline constexpr std::int32_t kTimeoutsFailed = 17;     // kept for completeness: time-outs are kept by the port
inline constexpr std::int32_t kStatusFailed = 18;       // bytes waiting: the input count cannot be read
// Our addition: a text longer than the 124-byte write buffer is refused whole and nothing is
// written, because a cut frame has no closing ">" and the device would merge it with the next one.
inline constexpr std::int32_t kTextTooLong = 19;

}  // namespace tarvex
