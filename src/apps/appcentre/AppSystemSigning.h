#pragma once

// The app-system requests' "auth": the MD5 digest (32 lower-case hex digits)
// of the signing text the back end shares followed by each request's own
// values, and the fixed hardware-address text that request 120 sends and
// signs. Both texts are configuration shared with the back end (its
// stand-in holds the same two values). Pure functions; thread-safe.

#include <string>
#include <string_view>

namespace appsystem {

inline constexpr std::string_view kSigningText = "kp-appsys-2014!";        // 15 characters
inline constexpr std::string_view kHardwareAddress = "02:00:4c:4f:4f:50";  // 17 characters

// MD5 of the signing text followed by `tail`.
std::string auth(std::string_view tail);

}  // namespace appsystem
