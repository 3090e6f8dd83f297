#pragma once

// Random numbers and identifiers from OpenSSL's generator (seeded by the
// system, safe for tokens). Free functions, thread-safe.

#include <cstdint>
#include <string>

namespace rt {

// A new version-4 UUID as upper-case text, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
std::string uuidString();

uint32_t randomUInt32();
// `count` random bytes.
std::string randomBytes(size_t count);
// Uniform in [lo, hi], both ends included; lo when hi < lo.
int randomInt(int lo, int hi);

}  // namespace rt
