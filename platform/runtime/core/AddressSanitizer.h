#pragma once

// KELPA_ADDRESS_SANITIZER is 1 in a build under AddressSanitizer, with g++
// (which defines __SANITIZE_ADDRESS__) or clang (which answers
// __has_feature(address_sanitizer) instead).
#if defined(__SANITIZE_ADDRESS__)
#define KELPA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELPA_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef KELPA_ADDRESS_SANITIZER
#define KELPA_ADDRESS_SANITIZER 0
#endif
