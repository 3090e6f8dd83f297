#pragma once

// The property the competition reply fuzzer checks, shared with the test that
// replays its corpus: the competitions' replies, read through the request
// layer's analysis into what the competition pages read, and the result text
// a quiz page ends an attempt with. The first byte picks the reply; the rest
// is the body:
//   0  the hall's groups (160), 1 its banners (161), 2 its best scores (162):
//      list models that survive their dictionary form, each hall member also
//      as a competition record and back;
//   3  the member's best score (data: one record);
//   4  a class's ranking (data: one record per dictionary of the list);
//   5  a school's competitions (data: likewise), 6 one competition (data: a
//      record): a record's dictionary reads back into the same record;
//   7  a quiz's result text: a result record.
// A body the bounded JSON reader refuses is never read into a model or a
// dictionary. Nothing may crash or throw. Answers false on a broken property.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "apps/competition/CompMembersModel.h"
#include "apps/competition/CompetitionJsonList.h"
#include "apps/competition/SVCoDataController.h"
#include "apps/competition/SVCompetitionItem.h"
#include "apps/competition/SVCompetitionResult.h"
#include "apps/competition/SVCompetitionScore.h"
#include "apps/competition/SVContestDataController.h"
#include "apps/competition/SVModelContest.h"
#include "apps/competition/SVModelContestScroll.h"
#include "apps/competition/SVModelHightSoce.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/SVRequestDataAn.h"

namespace competition_fuzz {

template <typename T>
bool survivesDictionary(const T& model) {
  const rt::Json written = model.toDictionary();
  auto again = SVModel::makeWithDictionary<T>(written);
  return again && again->toDictionary() == written;
}

// A record's dictionary reads back into a record with the same dictionary,
// and so does its hall member's, but for "joinStatus", which the member has
// not (it keeps the hall's "jionStatus"): only the keys both share travel.
inline bool itemSurvives(const SVCompetitionItem& item) {
  rt::Json written = item.toDictionary();
  SVCompetitionItem again;
  again.getDataFromJsonDictionary(written);
  if (again.toDictionary() != written) return false;
  auto member = item.toMember();
  if (!member) return false;
  rt::Json travelled = SVCompetitionItem::fromMember(*member).toDictionary();
  travelled.erase("joinStatus");
  written.erase("joinStatus");
  return travelled == written;
}

template <typename List, typename Item>
bool readHallList(const RequestResult& read) {
  auto list = read.objectAs<List>();
  if (!list) return !read.isObject();
  for (const auto& object : *list) {
    auto item = std::dynamic_pointer_cast<Item>(object);
    if (!item || !survivesDictionary(*item)) return false;
    if constexpr (std::is_same_v<Item, SVModelContest>) {
      if (!item->compMembers) return false;
      for (const auto& entry : *item->compMembers) {
        auto member = std::dynamic_pointer_cast<CompMembersModel>(entry);
        if (!member) return false;
        (void)member->compIdValue();
        (void)member->nameText();
        if (!itemSurvives(SVCompetitionItem::fromMember(*member))) return false;
      }
    }
  }
  return true;
}

inline const rt::Json& dataOf(const RequestResult& read) { return rt::valueForKey(read.dictionary(), "data"); }

inline std::size_t dictionariesIn(const rt::Json& list) {
  std::size_t count = 0;
  if (list.is_array()) {
    for (const auto& element : list) count += element.is_object() ? 1 : 0;
  }
  return count;
}

inline bool readReply(std::string_view input) {
  if (input.empty()) return true;
  const auto pick = static_cast<unsigned char>(input[0]);
  const std::string_view body = input.substr(1);
  const bool readable = rt::readJson(body).ok();
  auto analyse = [&](const AnswerClass& answer, std::int32_t type) {
    return SVRequestDataAn::dataAnalysisWithClass(answer, type, body, SVRequestDataAn::analyserClass());
  };
  RequestResult read;
  bool held = false;
  try {
    switch (pick % 8) {
      case 0:
        read = analyse(AnswerClass::of<SVModelContests>(), SVContestDataController::kCompetitions);
        held = readHallList<SVModelContests, SVModelContest>(read);
        break;
      case 1:
        read = analyse(AnswerClass::of<SVModelContestScrolls>(), SVContestDataController::kAdvertisements);
        held = readHallList<SVModelContestScrolls, SVModelContestScroll>(read);
        break;
      case 2:
        read = analyse(AnswerClass::of<SVModelHightSoces>(), SVContestDataController::kHighScores);
        held = readHallList<SVModelHightSoces, SVModelHightSoce>(read);
        break;
      case 3: {
        read = analyse(AnswerClass::dictionary(), SVCoDataController::kMyHighScore);
        SVCompetitionScore score;
        score.getDataFromJsonDictionary(dataOf(read));
        held = true;
        break;
      }
      case 4: {
        read = analyse(AnswerClass::dictionary(), SVCoDataController::kUserRank);
        const auto rows = getObjectFromJsonDictionaryArray<SVCompetitionUserRank>(dataOf(read));
        held = rows.size() == dictionariesIn(dataOf(read));
        break;
      }
      case 5: {
        read = analyse(AnswerClass::dictionary(), SVCoDataController::kSchoolCompetitions);
        const auto items = getObjectFromJsonDictionaryArray<SVCompetitionItem>(dataOf(read));
        held = items.size() == dictionariesIn(dataOf(read));
        for (const auto& item : items) held = held && itemSurvives(*item);
        break;
      }
      case 6: {
        read = analyse(AnswerClass::dictionary(), SVCoDataController::kCompetitionInfo);
        SVCompetitionItem item;
        item.getDataFromJsonDictionary(dataOf(read));
        held = itemSurvives(item);
        break;
      }
      default: {
        const auto result = rt::parseJson(body);
        const auto record = SVCompetitionResult::fromJson(result ? *result : rt::Json());
        held = result || record == SVCompetitionResult{};
        break;
      }
    }
  } catch (...) {
    return false;
  }
  if (!readable && (read.isObject() || read.isDictionary())) return false;
  return held;
}

}  // namespace competition_fuzz
