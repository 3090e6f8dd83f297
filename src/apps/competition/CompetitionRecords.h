#pragma once

// CompetitionRecords: what the competition screens ask of the competitions'
// data: the attempts left and spending one (the counts the request helper
// keeps in the user defaults), the chosen school, the queries and quiz
// address built from them, the names of the competitions opened in this run
// (so that a result names its competition), and posting a score
// certificate to the friend zone (sent once, its reply not read).
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"

class CompetitionRecords {
 public:
  static int attemptsLeft(std::int64_t compId);
  static bool spendAttempt(std::int64_t compId);
  static std::optional<std::string> schoolName();
  // Whether the settings name a school ("svSchoolId" present and not empty).
  static bool hasSchool();
  // Whether the user's schools are still being fetched after the sign-in
  // (no school named yet says nothing then).
  static bool schoolsLoading();
  // 0 when no school is chosen.
  static int schoolId();
  static std::optional<std::string> schoolAreaCode();

  // The hall's list query: "userId", "areaCode" and "schoolId", each only
  // when it has a value (no school sends no "schoolId").
  static rt::Json hallQuery();
  // The banner query: "areaCode" when the school has one.
  static rt::Json bannerQuery();

  // The quiz page's address: the competition's address, then "&" and the
  // session's OAuth query when that address is one of the client's own
  // hosts (never to another host), then "&schoolid=<id>". Nothing without
  // an address.
  static std::optional<std::string> quizAddress(const std::optional<std::string>& compUrl);

  // The study pages of a competition's detail: 0 learning, 1 practice, 2
  // the challenge, on the client's web host; nothing for another tag.
  static std::optional<std::string> studyAddress(int tag);

  // The competition's name as the last page that opened its quiz gave it.
  static void noteCompetition(std::int64_t compId, const std::string& name);
  static std::optional<std::string> competitionName(std::int64_t compId);

  // Posts "#竞赛证书#" with the certificate picture's address; false when no
  // post could be made (nobody signed in).
  static bool postCertificate(const std::string& pictureAddress);
};
