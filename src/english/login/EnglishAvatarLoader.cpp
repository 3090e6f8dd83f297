/*
 * Finds the session user's avatar with up to two chained GET requests and a disk lookup between
 * them. The first reply gives the picture's URL, whose digest names the file; a file already there
 * ends the work, otherwise the second request downloads and stores it. The paths all end in one
 * reporting helper.
 */
#include "english/login/EnglishAvatarLoader.h"

#include "english/session/EnglishHosts.h"
#include "english/session/SVKECSXYY.h"
#include "foundation/files/SVIndexsManager.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/get/SVKECSGetRequest.h"

namespace english {

namespace {

// The flag is tested when the result arrives, not when the load starts, so an owner that went away
// meanwhile is not called. An empty completion is skipped as well.
void avatarReport(const std::weak_ptr<bool>& alive, const EnglishAvatarLoader::Completion& completion,
            const std::optional<std::string>& picture) {
  if (alive.lock() && completion) completion(picture);
}

}  // namespace

std::string EnglishAvatarLoader::userInfoURL() {
  auto session = SVKECSXYY::shareSingleton();
  // Raw values: the GET helper escapes the whole URL once.
  return EnglishHosts::current().apiBaseURL + "/v2/user/info?" +
         session->userInfoQuery(OAuthQuery::Escaping::kRaw) + "&userid=" + std::to_string(session->userId);
}

// The name depends on the URL, so a changed avatar URL leads to a new file rather than the old
// picture. The user id is read from the session at the time of the call.
std::string EnglishAvatarLoader::cachePathForAvatar(const std::string& avatarURL) {
  const std::string uid = std::to_string(SVKECSXYY::shareSingleton()->userId);
  return (SVIndexsManager::imageFolderForUser(uid) / rt::md5Hex(avatarURL, true)).string();
}

void EnglishAvatarLoader::load(std::weak_ptr<bool> alive, Completion completion) {
  rt::mainQueue()->assertCurrent("EnglishAvatarLoader::load");
  SVKECSGetRequest::create()->requestByASYNCWithURLString(
      userInfoURL(),
      [alive, completion](const std::string& body) {
        auto reply = rt::parseJson(body);
        // A body that is not JSON gives null here, and the string test below reports it like a
        // missing avatar.
        const rt::Json avatar = reply ? rt::valueForKey(rt::valueForKey(*reply, "data"), "avatar") : rt::Json();
        if (!avatar.is_string() || avatar.get<std::string>().empty()) return avatarReport(alive, completion, std::nullopt);
        const std::string url = avatar.get<std::string>();
        const std::string path = cachePathForAvatar(url);
        if (auto kept = rt::Files::readAll(path); kept.ok()) return avatarReport(alive, completion, kept.value());
        SVKECSGetRequest::create()->requestByASYNCWithURLString(
            url,
            [alive, completion, path](const std::string& picture) {
              const std::filesystem::path file(path);
              // The folder has to exist before the write, and a failed creation skips the write.
              if (!rt::Files::createDirectories(file.parent_path()).ok() ||
                  !rt::Files::writeCacheFile(file, picture).ok())
                return avatarReport(alive, completion, std::nullopt);
              // Reading the file back means the reported bytes are those on disk, as on a later
              // cached load.
              auto kept = rt::Files::readAll(path);
              avatarReport(alive, completion, kept.ok() ? std::optional<std::string>(kept.value()) : std::nullopt);
            },
            [alive, completion](const rt::Status&) { avatarReport(alive, completion, std::nullopt); });
      },
      [alive, completion](const rt::Status&) { avatarReport(alive, completion, std::nullopt); });
}

}  // namespace english
