/*
 * Registers GET handlers that answer from the data EnglishRoutes holds per path and teacher;
 * nothing is stored here. The handlers for counts, user info and books take the teacher's id from
 * the query and check it against the token before reading, while the picture needs no token.
 * Counts arrive through EnglishRoutes::setData, for instance from TeacherReviewRoutes, and are
 * read anew on each call.
 */
#include "tools/backend/http/routes/TeacherRoutes.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/AvatarPainter.h"
#include "tools/backend/http/HttpBackend.h"

namespace backend {

namespace {

// The count set for the path and teacher, or 0.
long long countFor(const EnglishRoutes& english, const std::string& path, std::int64_t userId) {
  const rt::Json data = english.dataFor(path, userId);
  return data.is_number() ? rt::longLongValue(data) : 0;
}

// The key is a parameter because the calls spell it differently: "teacherId", "userid" or
// "userId". An absent or non-numeric id becomes 0.
std::int64_t userIdOf(const HttpCall& call, const char* key) {
  return std::strtoll(call.queryValue(key).value_or("0").c_str(), nullptr, 10);
}

}  // namespace

void TeacherRoutes::install(HttpBackend& backend, std::shared_ptr<EnglishRoutes> english) {
  auto answer = [english](const HttpCall& call, const char* userKey, const char* path, bool nested) {
    const std::int64_t userId = userIdOf(call, userKey);
    if (!english->accountWithToken(call, userId)) {
      return HttpReply::json({{"ret", 1}, {"errcode", 401}, {"msg", "access_token 无效"}});
    }
    const long long count = countFor(*english, path, userId);
    // A count of 3 is sent as {"notMarkedCount": 3} when nested, otherwise as the bare number 3.
    rt::Json data = nested ? rt::Json{{"notMarkedCount", count}} : rt::Json(count);
    return HttpReply::json({{"ret", 0}, {"errcode", 0}, {"msg", ""}, {"data", data}});
  };
  backend.api().route("GET", kReadingNotMarkedPath, [answer](const HttpCall& call) {
    return answer(call, "teacherId", kReadingNotMarkedPath, true);
  });
  // Built once at install, so the backend's endpoints must already give their final base address
  // by then.
  const std::string pictureBase = backend.endpoints().apiBaseURL() + kPicturePath;
  backend.api().route("GET", kUserInfoPath, [english, pictureBase](const HttpCall& call) {
    const std::int64_t userId = userIdOf(call, "userid");
    auto account = english->accountWithToken(call, userId);
    if (!account) return HttpReply::json({{"ret", 1}, {"errcode", 401}, {"msg", "access_token 无效"}});
    return HttpReply::json({{"ret", 0},
                            {"data",
                             {{"userId", account->userId},
                              {"userName", account->userName},
                              {"avatar", pictureBase + "?userid=" + std::to_string(account->userId)}}}});
  });
  backend.api().route("GET", kPicturePath, [english](const HttpCall& call) {
    // The id is used as text and not checked against any account; without one the picture for "0"
    // is painted.
    const std::string id = call.queryValue("userid").value_or("0");
    return HttpReply::bytes(AvatarPainter::paint("user", id, id), "image/png");
  });
  auto books = [english](const HttpCall& call, const char* path) {
    const std::int64_t userId = userIdOf(call, "userId");
    if (!english->accountWithToken(call, userId)) {
      return HttpReply::json({{"ret", 1}, {"errcode", 401}, {"msg", "access_token 无效"}});
    }
    const rt::Json all = english->dataFor(path, userId);
    // Within a million either way, so that the page's bounds stay whole numbers.
    constexpr long long kMost = 1000000;
    const long long index =
        std::clamp(std::strtoll(call.queryValue("pageIndex").value_or("1").c_str(), nullptr, 10), 1LL, kMost);
    // Absent values mean page 1 and size 20; zero, negative or non-numeric ones are raised to 1.
    const long long size =
        std::clamp(std::strtoll(call.queryValue("pageSize").value_or("20").c_str(), nullptr, 10), 1LL, kMost);
    rt::Json page = rt::Json::array();
    if (all.is_array()) {
      // Page 3 of size 20 covers indexes 40 to 59, cut off at the list's end. With both values at
      // their limit the bound is 10^12, which fits a long long. Data that is not an array leaves
      // the page empty.
      for (long long i = (index - 1) * size; i < index * size && i < static_cast<long long>(all.size()); ++i)
        page.push_back(all[static_cast<size_t>(i)]);
    }
    return HttpReply::json({{"ret", 0}, {"errcode", 0}, {"msg", ""}, {"data", page}});
  };
  backend.api().route("GET", kReadingBooksPath, [books](const HttpCall& call) { return books(call, kReadingBooksPath); });
  backend.api().route("GET", kMockExamBooksPath, [books](const HttpCall& call) { return books(call, kMockExamBooksPath); });
  backend.api().route("GET", kMockExamNotMarkedPath, [answer](const HttpCall& call) {
    return answer(call, "userid", kMockExamNotMarkedPath, false);
  });
}

}  // namespace backend
