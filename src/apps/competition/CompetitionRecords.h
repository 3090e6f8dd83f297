#pragma once

// CompetitionRecords: what the competition screens ask of the competitions'
// data: the attempts left and spending one (the counts the request helper
// keeps in the user defaults), the chosen school's name, and posting a
// score certificate to the friend zone (sent once, its reply not read).

#include <cstdint>
#include <optional>
#include <string>

class CompetitionRecords {
 public:
  static int attemptsLeft(std::int64_t compId);
  static bool spendAttempt(std::int64_t compId);
  static std::optional<std::string> schoolName();
  // Posts "#竞赛证书#" with the certificate picture's address; false when no
  // post could be made (nobody signed in).
  static bool postCertificate(const std::string& pictureAddress);
};
