/*
 * Looks up the current user and profile, and appends the session's OAuth query to page addresses.
 * The query text and the parameters it came from share one process-wide slot, and its mutex covers
 * both the rebuild in getHttpProxyUrlFromTavrin and the read in oauthParameters. Asking for the
 * parameters never builds them; it returns what the last rebuild left.
 */
#include "common/helpers/SVFDUserCenter.h"

#include <mutex>

#include "foundation/store/SVUserDB.h"
#include "im/core/OAuthQuery.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/text/PercentEscape.h"
#include "request/session/RequestSession.h"
#include "request/session/SVUserController.h"

namespace {

struct OAuthQuerySlot {
  std::mutex mutex;  // guards parameters and query
  rt::Json parameters;
  std::string query;
  // Both fields are cleared under one lock; null parameters then make the next call that has a
  // token rebuild the query.
  rt::ResetHook resetHook{[] {
    auto& s = slot();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.parameters = nullptr;
    s.query.clear();
  }};

  static OAuthQuerySlot& slot() { return rt::untilExit<OAuthQuerySlot>(); }
};

}  // namespace

std::shared_ptr<SVModelUser> SVFDUserCenter::getCurrentUser() { return SVUserController::SObject()->returnSelectUser(); }

std::shared_ptr<SVModelUserInfo> SVFDUserCenter::getCurrentUserInfo() {
  return SVUserDB::sharedInstance()->getUserInfo();
}

std::string SVFDUserCenter::getHttpProxyUrlFromTavrin(const std::string& url) {
  auto& s = OAuthQuerySlot::slot();
  s.resetHook.arm();
  // Another host's page gets the address as it is: no session value leaves the client's hosts.
  const auto credentials = RequestSession::credentialsFor(rt::percentEscape(url, rt::kUrlLegalCharacters));
  if (!credentials) return url;
  const std::string& token = credentials->accessToken;
  std::string query;
  {
    std::lock_guard<std::mutex> guard(s.mutex);
    // The token inside the stored parameters acts as the cache key, so an unchanged token reuses
    // the text.
    if (!token.empty() && (s.parameters.is_null() || s.parameters.value("access_token", "") != token)) {
      // Raw values: the whole address is escaped below.
      using F = OAuthQuery::Field;
      // One list feeds both forms, which keeps the parameters and the query text on the same
      // fields.
      const auto fields = {F::kScope, F::kOAuthVersion, F::kClientID, F::kAccessToken, F::kOpenID};
      s.parameters = OAuthQuery::json(*credentials, fields);
      s.query = OAuthQuery::text(OAuthValues::of(*credentials), fields, OAuthQuery::Escaping::kRaw);
    }
    // Copied while locked, so the escaping below can run without holding the mutex.
    query = s.query;
  }
  if (query.empty()) return url;
  return rt::percentEscape(url + "?" + query, rt::kUrlLegalCharacters);
}

std::string SVFDUserCenter::getHttpProxyUrl(const std::string& url) { return url; }

rt::Json SVFDUserCenter::oauthParameters() {
  auto& s = OAuthQuerySlot::slot();
  std::lock_guard<std::mutex> guard(s.mutex);
  return s.parameters;
}
