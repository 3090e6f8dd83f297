/*
 * Finds the teacher's picture in two chained steps: the user-information request yields an
 * address, and a second request fetches the picture unless its file is already on disk. The file
 * name derives from the address, so a changed address leads to a new file and a new fetch, while
 * an unchanged one keeps using the old file.
 */
#include "english/teacher/TeacherPicture.h"

#include "english/session/EnglishHosts.h"
#include "english/session/SVKECSXYY.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/get/SVKECSGetRequest.h"

// The folder follows the session's userId at the moment of the call, so the same address maps to
// different files for different users.
std::filesystem::path TeacherPicture::cacheFileFor(const std::string& avatar) {
  const std::string user = std::to_string(SVKECSXYY::shareSingleton()->userId);
  return rt::Home::shared().documents() / (user + ".db") / "images" / rt::md5Hex(avatar, true);
}

void TeacherPicture::load(Report report) {
  rt::mainQueue()->assertCurrent("TeacherPicture::load");
  auto session = SVKECSXYY::shareSingleton();
  const std::string url = EnglishHosts::current().apiBaseURL + kInfoPath + "?" +
                          session->userInfoQuery(OAuthQuery::Escaping::kEachValue) +
                          "&userid=" + std::to_string(session->userId);
  auto info = net::HttpRequest::requestWithURL(url);
  info->setCompletionBlock([report](net::HttpRequest& r) {
    auto reply = rt::parseJson(r.responseData());
    if (!reply) return;
    const rt::Json& avatar = rt::valueForKey(rt::valueForKey(*reply, "data"), "avatar");
    if (!avatar.is_string() || avatar.get<std::string>().empty()) return;
    const std::string address = avatar.get<std::string>();
    // Worked out once and captured below, so the picture lands in this user's folder even if the
    // session changes during the download.
    const std::filesystem::path file = cacheFileFor(address);
    std::error_code ec;
    // With the error_code overload a file system error does not throw; it counts as "not there"
    // and leads to a fetch.
    if (std::filesystem::exists(file, ec)) {
      if (report) report(file);
      return;
    }
    auto picture = net::HttpRequest::requestWithURL(address);
    picture->setCompletionBlock([report, file](net::HttpRequest& p) {
      if (p.responseStatusCode() != 200 || p.responseData().empty()) return;
      // The folder has to exist before the write; if either step fails, no path is reported.
      if (!rt::Files::createDirectories(file.parent_path()).ok()) return;
      if (!rt::Files::writeCacheFile(file, p.responseData()).ok()) return;
      if (report) report(file);
    });
    picture->setFailedBlock([](net::HttpRequest&) {});
    picture->startAsynchronous();
  });
  info->setFailedBlock([](net::HttpRequest&) {});
  info->startAsynchronous();
}
