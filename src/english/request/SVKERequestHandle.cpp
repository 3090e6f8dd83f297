/*
 * Maps request type numbers to a method, a path and a reply model, and builds URLs from them.
 * entryForType is the single way into the table; requestURLWithType puts the current API host
 * before the row's path and adds the session's query for POST rows only. paramsWithURL then packs
 * that URL with the caller's parameters. A type without a row gives no entry, hence no URL, hence
 * no packed parameters, so each step passes the absence on instead of failing.
 */
#include "english/request/SVKERequestHandle.h"

#include <map>

#include "english/model/EnglishReplyModels.h"
#include "english/session/EnglishHosts.h"
#include "english/session/SVKECSXYY.h"
#include "request/get/SVKECSGetRequest.h"

namespace {

using E = SVKERequestHandle::Entry;

// The map is built on the first call, not at program start, and C++ guarantees that this happens
// once even with several threads. The numbers have gaps: 8, 9 and 17 to 19 have no row. A path may
// appear twice, as types 20 and 23 share one but differ in model, and types 1 and 36 share one but
// differ in method. A new POST row needs its flag set and its number inside kFirstPostType to
// kLastPostType, because the URL is built from the flag while the controller tests the range.
const std::map<std::int32_t, E>& table() {
  static const std::map<std::int32_t, E> entries = {
      {1, {true, "/v2/speeking/setteacher_marking_all", {}}},
      {2, {true, "/v2/simulation/marking_classwork_new", {}}},
      {3, {true, "/v2/speeking/save_work_word", {}}},
      {4, {true, "/v2/speeking/save_student_work_excerpt", {}}},
      {5, {true, "/v2/simulation/sumbit_answer", {}}},
      {6, {true, "/v2/speeking/teacher_release_homework", {}}},
      {7, {true, "/v2/simulation/publishWork", {}}},
      {10, {false, "/v2/speeking/get_list_studentwork_by_uid", AnswerClass::of<SVKEreadingWorkModelDataModels>()}},
      {11, {false, "/v2/speeking/get_list_student_history_work", AnswerClass::of<SVKEreadingWorkModelDataModels>()}},
      {12, {false, "/v2/speeking/get_work_detail_by_detid", AnswerClass::of<SVKEReadingParagraphModelDataModel>()}},
      {13, {false, "/v2/speeking/get_words_by_workid", AnswerClass::of<SVKEReadingDetailModelDataModels>()}},
      {14, {false, "/v2/simulation/get_list_endwork", AnswerClass::of<SVKElisteningWorkModelDataModels>()}},
      {15, {false, "/v2/simulation/get_list_work", AnswerClass::of<SVKElisteningWorkModelDataModels>()}},
      {16, {false, "/v2/simulation/get_paper", AnswerClass::of<SVKElisteningTestModelDataModel>()}},
      {20, {false, "/v2/common/get_usertimerank", AnswerClass::of<SVKElisteningTestModelDataModel>()}},
      {21, {false, "/speeking/get_count_studentwork_by_uid", AnswerClass::of<SVKElisteningTestModelDataModel>()}},
      {22, {false, "/v2/simulation/get_count_work", AnswerClass::of<SVKElisteningTestModelDataModel>()}},
      {23, {false, "/v2/common/get_usertimerank", AnswerClass::of<SVKETPracticeTimeDataModel>()}},
      {24, {false, "/v2/speeking/get_booklist_by_teacherId", AnswerClass::of<SVKETReadBooksDataModels>()}},
      {25, {false, "/v2/simulation/get_bookshelf", AnswerClass::of<SVKETListenBooksDataModels>()}},
      {26, {false, "/v2/speeking/getbook_unitlist_by_bookid", AnswerClass::of<SVKEBookDetailModelDataModels>()}},
      {27, {false, "/v2/speeking/getunit_content_by_unitIdand_bookId",
            AnswerClass::of<SVKETReadChapterParagraphDataModels>()}},
      {28, {false, "/v2/simulation/get_BookPaperList", AnswerClass::of<SVKETListenBookDetailDataModels>()}},
      {29, {false, "/v2/speeking/get_teacher_class", AnswerClass::of<SVKETClassListDataModels>()}},
      {30, {false, "/v2/speeking/get_teacher_currwork_by_uid", AnswerClass::of<SVKETReadWorkListDataModels>()}},
      {31, {false, "/v2/simulation/get_work_report", AnswerClass::of<SVKETListenWorkListDataModels>()}},
      {32, {false, "/v2/speeking/getteacher_work_detail", AnswerClass::of<SVKETReadingWorkDetailDataModel>()}},
      {33, {false, "/v2/speeking/getstudent_work_detail", AnswerClass::of<SVKETReadingCompleteStudentsDataModels>()}},
      {34, {false, "/v2/Simulation/list_answer", AnswerClass::of<SVKElisteningTestModelListWorkAnswerModels>()}},
      {35, {false, "/v2/speeking/teacher_marking_all", AnswerClass::of<SVKElisteningTestModelDataModel>()}},
      {36, {false, "/v2/speeking/setteacher_marking_all", AnswerClass::of<SVKElisteningTestModelDataModel>()}},
      {37, {false, "/v2/simulation/marking_classwork_new", AnswerClass::of<SVKElisteningTestModelDataModel>()}},
      {38, {false, "/v2/simulation/get_paper_report", AnswerClass::of<SVKETListenStudentsDataModels>()}},
      {39, {false, "/v2/speeking/get_words_by_unit_id", AnswerClass::of<SVKEChapterDetailModelDataModels>()}},
  };
  return entries;
}

}  // namespace

// Hands out a copy of the row. Its path pointer stays valid because it points to a string literal.
std::optional<SVKERequestHandle::Entry> SVKERequestHandle::entryForType(std::int32_t type) {
  auto it = table().find(type);
  if (it == table().end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> SVKERequestHandle::requestURLWithType(std::int32_t type) const {
  auto entry = entryForType(type);
  if (!entry) return std::nullopt;
  // The host is read at each call, so a change of host applies to the next URL. Every path in the
  // table starts with a slash: type 3 gives the host followed by "/v2/speeking/save_work_word".
  std::string url = EnglishHosts::current().apiBaseURL + entry->path;
  if (entry->post) {
    using F = OAuthQuery::Field;
    auto session = SVKECSXYY::shareSingleton();
    // The listed order is the one asked for in the query. The session values are fetched for each
    // URL, so a URL should be built when it is needed and not kept across a change of session.
    url += "?" + OAuthQuery::text(session->oauthValues(), {F::kClientID, F::kClientIP, F::kAccessToken, F::kOpenID,
                                                         F::kOAuthVersion, F::kScope},
                                  OAuthQuery::Escaping::kEachValue, session->oauthOptions());
  }
  return url;
}

std::optional<rt::Json> SVKERequestHandle::paramsWithURL(const std::optional<std::string>& url,
                                                         const rt::Json& params) const {
  if (!url) return std::nullopt;
  // Parameters that are not an object, null among them, are replaced by an empty object, so a
  // reader of the result finds an object under kParamsKey in every case.
  return rt::Json{{kURLKey, *url}, {kParamsKey, params.is_object() ? params : rt::Json::object()}};
}
