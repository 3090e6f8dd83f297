/*
 * Registers the handlers for avatar upload, stored and generated avatar pictures, and resource
 * files on three of the backend's services. They share one BackendData: the upload stores bytes
 * under a digest of the user id and answers a file key, and the picture route finds them again by
 * that pair. Upload and resource requests pass OAuthCheck first; the two picture routes do not.
 */
#include "tools/backend/http/FileRoutes.h"

#include "platform/runtime/crypto/Digest.h"
#include "tools/backend/http/AvatarPainter.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/OAuthCheck.h"

namespace backend {

void installFileRoutes(HttpBackend& backend) {
  auto data = backend.sharedData();

  backend.upload().route("POST", "/uploadheadimage", [data](const HttpCall& call) {
    auto user = OAuthCheck::check(call, *data, OAuthStyle::File);
    // Failures here travel in "result" of a JSON body with HTTP status 200, unlike the resource
    // route below, which answers a plain 401.
    if (!user.ok()) return HttpReply::json(rt::Json{{"result", kErrcodeUnauthorized}, {"msg", user.status().message()}});
    if (call.body.empty()) return HttpReply::json(rt::Json{{"result", kErrcodeBadRequest}, {"msg", "no picture"}});
    const std::string key = data->storeAvatar(rt::md5Hex(std::to_string(user->userId), true), call.body);
    return HttpReply::json(rt::Json{{"result", 0}, {"filekey", key}});
  });

  // The groups count from 0: "/headimage/AB12/7_50x50.png" gives "AB12" as the digest and "7" as
  // the file key.
  backend.images().route("GET", R"(^/headimage/([^/]+)/([^/]+)_50x50\.png$)", [data](const HttpCall& call) {
    auto picture = data->avatar(call.matches[0], call.matches[1]);
    if (!picture) return HttpReply::bytes("Not Found", "text/plain", 404);
    return HttpReply::bytes(std::move(*picture), "image/png");
  });

  // Generated avatars, only of what was given an address.
  backend.images().route("GET", R"(^/avatars/(person|class|group|discussion|account)/([0-9]+)\.png$)",
                         [data](const HttpCall& call) {
                           auto name = data->avatarName(call.matches[0], call.matches[1]);
                           if (!name) return HttpReply::bytes("Not Found", "text/plain", 404);
                           return HttpReply::bytes(AvatarPainter::paint(call.matches[0], call.matches[1], *name),
                                                   "image/png");
                         });

  backend.resources().route(
      "GET", "^/.*$",
      [data](const HttpCall& call) {
        auto user = OAuthCheck::check(call, *data, OAuthStyle::File);
        if (!user.ok()) return HttpReply::bytes(user.status().message(), "text/plain", 401);
        auto bytes = data->resource(call.path);
        if (!bytes) return HttpReply::bytes("Not Found", "text/plain", 404);
        return HttpReply::bytes(std::move(*bytes), "application/octet-stream");
      },
      true);
}

}  // namespace backend
