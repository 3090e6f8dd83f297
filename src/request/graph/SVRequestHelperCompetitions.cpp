// SVRequestHelper: the chosen school and the competitions' attempt counts.
#include "request/graph/SVRequestHelper.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// Whole seconds since 1 January 2001 00:00 UTC, the platform's reference date.
std::int64_t competitionSecondsSinceReferenceDate() {
  // The constant is the reference date in Unix seconds and the system clock counts from 1970, so
  // Unix time 978307260 gives 60.
  constexpr std::int64_t kReferenceDate = 978307200;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(now).count() - kReferenceDate;
}

// Competition 7 and user 42 give "ResidueCountOfCompetition_7_42". A changed format would leave
// the stored counts unread, and each user would start again with the full allowance.
std::string competitionUserKey(long competitionId, long long userId) {
  char key[96];
  std::snprintf(key, sizeof key, "ResidueCountOfCompetition_%ld_%lld", competitionId, userId);
  return key;
}

std::string competitionTotalKey(long competitionId) {
  char key[96];
  std::snprintf(key, sizeof key, "ResidueCountOfCompetitionTotalCount_%ld", competitionId);
  return key;
}

// The signed-in user's numeric id; nothing when nobody is signed in or the id
// is not a number.
std::optional<long long> competitionUserId() {
  const auto id = CurrentUser::currentUserId();
  if (!id) return std::nullopt;
  try {
    std::size_t used = 0;
    const long long value = std::stoll(*id, &used);
    // std::stoll stops at the first character that is not a digit, so "12ab" converts to 12 with
    // `used` at 2; comparing with the length of 4 rejects it. Empty and overflowing texts throw
    // and end in the catch below.
    if (used != id->size()) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// A count that is missing or not an integer reads as 0, so a damaged record means no attempts
// left, not a fresh allowance.
int competitionCountOf(const rt::Json& record) {
  const auto it = record.find("count");
  return it != record.end() && it->is_number_integer() ? rt::intValue(*it) : 0;
}

rt::Json competitionSchoolSettings() { return SVKelpaUserInformationAndSetting().getUserInformationDictonary(); }

}  // namespace

std::optional<std::string> SVRequestHelper::getSchoolName() {
  const auto dictionary = competitionSchoolSettings();
  const auto it = dictionary.find("svSchoolName");
  if (it == dictionary.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// 0 means that no usable id is stored; an id may be kept as a number or as text.
int SVRequestHelper::getSchoolID() {
  const auto dictionary = competitionSchoolSettings();
  const auto it = dictionary.find("svSchoolId");
  if (it == dictionary.end()) return 0;
  return it->is_number() || it->is_string() ? rt::intValue(*it) : 0;
}

std::optional<std::string> SVRequestHelper::getSchoolAreaCode() {
  const auto dictionary = competitionSchoolSettings();
  const auto it = dictionary.find("svSchoolAreaCode");
  if (it == dictionary.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  return std::nullopt;
}

// Reading has a side effect: the first call for a competition stores the device's full allowance.
// A record that already has "count" is never refilled here, even at 0.
int SVRequestHelper::getCompetetionTotalCount(long competitionId) {
  auto& defaults = rt::UserDefaults::standard();
  const auto record = defaults.dictionaryForKey(competitionTotalKey(competitionId));
  if (record.is_object() && record.contains("count")) return competitionCountOf(record);
  defaults.setObject(competitionTotalKey(competitionId), rt::Json{{"count", kAttemptsPerDevice}});
  defaults.synchronize();
  return kAttemptsPerDevice;
}

// The stored total stops at 0: a total of 1 is stored as 0 and gives true, and the next call gives
// false without writing.
bool SVRequestHelper::consumeCompetetionTotalCount(long competitionId) {
  const int total = getCompetetionTotalCount(competitionId);
  if (total < 1) return false;
  auto& defaults = rt::UserDefaults::standard();
  defaults.setObject(competitionTotalKey(competitionId), rt::Json{{"count", total - 1}});
  defaults.synchronize();
  return true;
}

// The smaller of the user's own count and the device's total, so 3 own attempts with 1 left on the
// device give 1. Both records exist after a signed-in call.
int SVRequestHelper::getResidueCountOfCompetition(long competitionId) {
  const auto userId = competitionUserId();
  if (!userId) return 0;
  auto& defaults = rt::UserDefaults::standard();
  const int total = getCompetetionTotalCount(competitionId);
  const auto record = defaults.dictionaryForKey(competitionUserKey(competitionId, *userId));
  if (record.is_object() && record.contains("count")) return std::min(competitionCountOf(record), total);
  defaults.setObject(competitionUserKey(competitionId, *userId),
                     rt::Json{{"time", competitionSecondsSinceReferenceDate()}, {"count", kAttemptsPerUser}});
  defaults.synchronize();
  return std::min(kAttemptsPerUser, total);
}

// The check covers both limits and also creates missing records, so it must come before the counts
// are lowered.
bool SVRequestHelper::consumeAChangeOfCompetition(long competitionId) {
  if (getResidueCountOfCompetition(competitionId) < 1) return false;
  const auto userId = competitionUserId();
  auto& defaults = rt::UserDefaults::standard();
  // Reads the user's own count again because the checked value may be capped by the device: with 5
  // own and 2 on the device, 4 must be stored, not 1.
  const int own = competitionCountOf(defaults.dictionaryForKey(competitionUserKey(competitionId, *userId)));
  defaults.setObject(competitionUserKey(competitionId, *userId),
                     rt::Json{{"time", competitionSecondsSinceReferenceDate()}, {"count", own - 1}});
  defaults.synchronize();
  return consumeCompetetionTotalCount(competitionId);
}
