#pragma once

// SVCompetitionItem: one competition as the detail, query and result pages
// read it (the competition and school replies), each key converted as it is
// read: numbers from a number or a text of digits (0 otherwise), texts only
// from JSON texts. It turns into a hall member (CompMembersModel) and back
// through the dictionary forms; only the keys both share travel. A plain
// record; one thread at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"

class CompMembersModel;

class SVCompetitionItem {
 public:
  // Fills every field from the dictionary; anything but a dictionary leaves
  // the item as it was.
  SVCompetitionItem& getDataFromJsonDictionary(const rt::Json& dict);
  // "compId", "medalScore", "joinStatus", "number", "startDate", "endDate"
  // as decimal text; "avatar", "name", "compUrl", "startTime", "endtime"
  // when set.
  rt::Json toDictionary() const;

  static SVCompetitionItem fromMember(const CompMembersModel& member);
  std::shared_ptr<CompMembersModel> toMember() const;

  int compId = 0;
  std::optional<std::string> name;
  std::optional<std::string> avatar;
  std::optional<std::string> compUrl;
  int medalScore = 0;
  int joinStatus = 0;
  std::int64_t startDate = 0;  // ms since 1970
  std::int64_t endDate = 0;    // ms since 1970
  std::optional<std::string> startTime;
  std::optional<std::string> endTime;  // "endtime"
  int number = 0;
  int yestNum = 0;
  long studNum = 0;
  long teachNum = 0;
  long partNum = 0;
};
