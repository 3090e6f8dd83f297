/*
 * Serves pages on the web host and a login jump on the graph host, both reading the backend's
 * shared data. A page request gets the stored resource for its path or a page generated from its
 * name and query. A jump request passes the OAuth check first, then needs a callback, and leaves
 * with a redirect and a cookie.
 */
#include "tools/backend/http/routes/WebPageRoutes.h"

#include "tools/backend/http/ApiReply.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/OAuthCheck.h"

namespace backend {
namespace {

// Works on one input character at a time, so the & of an entity it has written is not escaped
// again.
std::string webPageEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string WebPageRoutes::defaultPage(const HttpCall& call) {
  // "/pages/help" gives "help". The path must start with the prefix, which the route's pattern
  // ensures; substr throws on a path shorter than it.
  const std::string name = webPageEscaped(call.path.substr(std::string(kPagesPrefix).size()));
  std::string page =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width\"><title>" + name + "</title></head>"
      "<body style=\"margin:0;padding:8px;font-family:sans-serif;background:#fff;color:#000\">"
      "<h1 id=\"title\" style=\"font-size:28px\">" + name + "</h1><ul id=\"query\">";
  for (const auto& [key, value] : call.query) page += "<li>" + webPageEscaped(key) + " = " + webPageEscaped(value) + "</li>";
  return page + "</ul></body></html>";
}

void WebPageRoutes::install(HttpBackend& backend) {
  auto data = backend.sharedData();
  backend.web().route("GET", "^/pages/.+$", [data](const HttpCall& call) {
    auto put = data->resource(call.path);
    return HttpReply::bytes(put ? std::move(*put) : defaultPage(call), "text/html; charset=utf-8");
  });
  // The jump signs in with the pages' OAuth query: the portal's carries no
  // "clientip", the other pages' one does; either names the session.
  backend.graph().route("GET", kJumpPath, [data](const HttpCall& call) {
    // Checked before the callback, so a request that fails both gets the unauthorized envelope and
    // not the 400.
    auto signedIn = OAuthCheck::check(call, *data, OAuthStyle::File);
    if (!signedIn.ok())
      return HttpReply::json(ApiReply::failure(kErrcodeUnauthorized, signedIn.status().message()).envelope());
    const BackendUser& user = signedIn.value();
    const auto callback = call.queryValue("callback");
    if (!callback || callback->empty()) return HttpReply::bytes("no callback", "text/plain", 400);
    HttpReply reply = HttpReply::bytes("", "text/html; charset=utf-8", 302);
    reply.headers.emplace_back("Location", *callback);
    // Path=/ makes the cookie valid for the whole host, not just for paths under /oauth.
    reply.headers.emplace_back("Set-Cookie", std::string(kJumpCookie) + "=" + std::to_string(user.userId) + "; Path=/");
    return reply;
  });
}

}  // namespace backend
