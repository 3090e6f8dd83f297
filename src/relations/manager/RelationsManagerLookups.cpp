// The relations manager's lookups that store nothing: which numbers of the
// device's address book belong to users, and a person's profile.

#include "foundation/model/legacy/SVJsonData.h"
#include "platform/net/http/FormDataRequest.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/runtime/text/PercentEscape.h"
#include "relations/manager/RelationsManager.h"
#include "relations/model/SVFriendModel.h"
#include "request/core/RequestHosts.h"
#include "request/graph/SVRequestHelper.h"
#include "request/session/RequestSession.h"

namespace relations {

// Posts the numbers as one comma-separated form field, with the session's values in the URL's
// query. The caller gets true and the users found, or false and an empty list if the request, the
// reply's status or its data's shape is wrong.
void RelationsManager::lookUpPhoneNumbers(const std::vector<std::string>& numbers, PhoneBookDone done) {
  std::string joined;
  // The comma goes before every number but the first: "138" and "139" give "138,139". No numbers
  // give an empty field, which is still sent.
  for (const auto& number : numbers) joined += (joined.empty() ? "" : ",") + number;
  std::string url = RequestHosts::current().apiBaseURL() + kPhoneLookupPath;
  using F = OAuthQuery::Field;
  char separator = '?';
  // The pairs are worked out once, from the URL before any query is added; the loop then appends
  // to that URL.
  for (const auto& [name, value] : RequestSession::pairs(
           url, {F::kAccessToken, F::kOpenID, F::kClientID, F::kScope, F::kOAuthVersion, F::kTermType})) {
    url += separator + name + "=" + rt::percentEscape(value, "-._");
    separator = '&';
  }
  auto request = net::FormDataRequest::requestWithURL(url);
  request->setPostValue("mobile", joined);
  SVRequestHelper::setHttpRequestHead(*request);
  // Both blocks need the callback, so they share the one moved here.
  auto report = std::make_shared<PhoneBookDone>(std::move(done));
  request->setCompletionBlock([this, report](net::HttpRequest& ended) {
    lookups_.erase(ended.shared_from_this());
    std::vector<std::shared_ptr<SVFriendModel>> users;
    auto reply = SVJsonData::jsonDataWithJsonString(ended.responseString());
    const bool ok = reply && reply->succeed() && reply->data && reply->data->is_array();
    if (ok) {
      // Entries that aren't objects are skipped, so users can be shorter than the reply's list.
      for (const auto& entry : *reply->data)
        if (entry.is_object()) users.push_back(SVFriendModel::createWithDictionary(entry));
    }
    if (*report) (*report)(ok, std::move(users));
  });
  request->setFailedBlock([this, report](net::HttpRequest& ended) {
    lookups_.erase(ended.shared_from_this());
    if (*report) (*report)(false, {});
  });
  // Inserted before the start, so that either block finds the request to erase when it ends.
  lookups_.insert(request);
  request->startAsynchronous();
}

// Every failure looks the same to the caller: a null value. When no URL can be made for the id,
// done runs before this method returns.
void RelationsManager::fetchProfile(const std::string& userId, ProfileDone done) {
  auto url = SVRequestHelper::urlOfGetUserInfo(rt::intValue(rt::Json(userId)));
  if (!url) {
    if (done) done(rt::Json());
    return;
  }
  auto request = net::HttpRequest::requestWithURL(*url);
  auto report = std::make_shared<ProfileDone>(std::move(done));
  request->setCompletionBlock([this, report](net::HttpRequest& ended) {
    lookups_.erase(ended.shared_from_this());
    const rt::Json reply = rt::parseJson(ended.responseString()).value_or(rt::Json());
    // A reference into reply, which must therefore stay alive until the callback has been given
    // the data.
    const rt::Json& data = rt::valueForKey(reply, "data");
    if (*report) (*report)(data.is_object() ? data : rt::Json());
  });
  request->setFailedBlock([this, report](net::HttpRequest& ended) {
    lookups_.erase(ended.shared_from_this());
    if (*report) (*report)(rt::Json());
  });
  lookups_.insert(request);
  request->startAsynchronous();
}

}  // namespace relations
