/*
 * Builds the sign-in service's URLs and runs its requests, turning each reply or failure into one
 * result value. Looking up accounts and listing schools take a single request each. Signing in
 * chains token, user information and avatar requests through a shared state object, then saves the
 * user and reports. The session is filled in stages along the way, so the order of those steps
 * matters.
 */
#include "english/login/EnglishLogin.h"

#include <filesystem>

#include "english/login/EnglishSavedUsers.h"
#include "english/session/EnglishHosts.h"
#include "english/session/SVKECSXYY.h"
#include "foundation/files/SVFileMange.h"
#include "platform/net/http/HttpError.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/get/SVKECSGetRequest.h"

namespace english {

namespace {

// Escapes one value, not a whole URL, so a "&" typed in a password stays inside its value instead
// of starting another parameter.
std::string loginArg(const std::string& text) { return SVKECSGetRequest::encodeArgument(text); }

// The services' values may come as text or as numbers; this makes them comparable, so 0 and "0"
// both give "0". A fractional number goes through the integer reading, and null, booleans, arrays
// and objects give "".
std::string loginValueText(const rt::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  if (value.is_number()) return std::to_string(rt::longLongValue(value));
  return "";
}

// One GET sent as built; the body on a reply, the error otherwise.
void loginGet(const std::string& url, std::function<void(const std::string&)> replied,
         std::function<void(const rt::Status&)> failed) {
  // The URL already carries escaped values, so it goes straight to the request class and not
  // through the GET helper, which escapes the whole URL itself.
  auto request = net::HttpRequest::requestWithURL(url);
  request->setCompletionBlock([replied](net::HttpRequest& r) { replied(r.responseData()); });
  request->setFailedBlock([failed](net::HttpRequest& r) { failed(r.error()); });
  request->startAsynchronous();
}

// Each callback of the chain holds this through a shared pointer, which keeps the form and tokens
// alive between requests after signIn has returned. The form is a copy because the caller's
// reference may be gone by then.
struct SignInState {
  LoginForm form;
  std::weak_ptr<bool> alive;
  std::function<void(const SignInResult&)> completion;
  std::string accessToken;
  std::string openid;

  void finish(SignInResult result) {
    if (alive.lock() && completion) completion(result);
  }
  void fail(const std::string& alert) {
    SignInResult result;
    result.alert = alert;
    finish(std::move(result));
  }
};

// The common end of a sign-in, reached with the downloaded bytes or with an empty picture when the
// user has no avatar.
void saveAndFinish(const std::shared_ptr<SignInState>& state, const std::string& picture) {
  SignInResult result;
  result.signedIn = true;
  result.avatar = picture;
  result.avatarPath = "/userPic/" + state->form.selectUserId + ".png";
  // Keeping the picture is optional: without a data folder, or when writing fails, the sign-in
  // still succeeds.
  if (auto folder = SVFileMange::getKelpaEnglish_FilePath()) {
    const std::filesystem::path file = *folder / "userPic" / (state->form.selectUserId + ".png");
    if (rt::Files::createDirectories(file.parent_path()).ok()) (void)rt::Files::writeAtomically(file, picture);
  }
  // The save takes its own copy of the record and strips the password and token from that copy, so
  // the record in the result still holds them.
  result.record = {{"selectUserId", state->form.selectUserId}, {"schoolDic", state->form.schoolDic},
                   {"openid", state->openid},                  {"access_token", state->accessToken},
                   {"avatarPath", result.avatarPath},          {"userName", state->form.userName},
                   {"passWords", state->form.passWords},       {"pointNum", state->form.pointNum},
                   {"isAutoLogin", "ture"},                    {"role", state->form.role}};
  (void)EnglishSavedUsers::save(result.record);
  auto session = SVKECSXYY::shareSingleton();
  // Set before reporting, so the completion finds the school in the session.
  session->schoolId = static_cast<int>(rt::intValue(rt::valueForKey(state->form.schoolDic, "schoolId")));
  state->finish(std::move(result));
}

}  // namespace

std::string EnglishLogin::lookupURL(const std::string& schoolId, const std::string& name,
                                    const std::string& password) {
  return EnglishHosts::current().speechBaseURL + kLookupPath + "?schoolid=" + loginArg(schoolId) + "&username=" + loginArg(name) +
         "&passprot=" + loginArg(password);
}

std::string EnglishLogin::tokenURL(const std::string& userId, const std::string& password) {
  return EnglishHosts::current().apiBaseURL + kTokenPath + "?client_id=" + kClientId +
         "&grant_type=password&username=" + loginArg(userId) + "&password=" + loginArg(password) + "&scope=all";
}

// The tokens are passed in rather than taken from the session because signIn stores only the
// access token and openid there, not the refresh token or expiry. Each value is escaped while the
// query is built, so the result must not be escaped again.
std::string EnglishLogin::userInfoURL(const std::string& accessToken, long long expiresIn,
                                      const std::string& refreshToken, const std::string& openid,
                                      const std::string& userId) {
  OAuthValues tokens;
  tokens.accessToken = accessToken;
  tokens.expiresIn = std::to_string(expiresIn);
  tokens.refreshToken = refreshToken;
  tokens.openID = openid;
  return EnglishHosts::current().apiBaseURL + kUserInfoPath + "?" +
         SVKECSXYY::shareSingleton()->userInfoQuery(std::move(tokens), OAuthQuery::Escaping::kEachValue) +
         "&userid=" + loginArg(userId);
}

// Three kinds of failure have their own text; anything else gets the general one.
std::string EnglishLogin::connectionMessage(const rt::Status& error) {
  switch (net::httpErrorKind(error)) {
    case net::HttpErrorKind::ConnectionFailure: return "无法连接服务器";
    case net::HttpErrorKind::TimedOut: return "网络请求超时，请重试";
    case net::HttpErrorKind::BadURL: return "网络请求错误，请重试";
    default: return "网络错误，请重试";
  }
}

std::string EnglishLogin::retText(const rt::Json& reply) { return loginValueText(rt::valueForKey(reply, "ret")); }

std::string EnglishLogin::schoolIdOf(const rt::Json& schoolDic) {
  return loginValueText(rt::valueForKey(schoolDic, "schoolId"));
}

void EnglishLogin::lookup(std::weak_ptr<bool> alive, const std::string& schoolId, const std::string& name,
                          const std::string& password, std::function<void(const LookupResult&)> completion) {
  rt::mainQueue()->assertCurrent("EnglishLogin::lookup");
  // Captures copies, so it stays usable after lookup has returned, and both callbacks share it.
  auto report = [alive, completion](const LookupResult& result) {
    if (alive.lock() && completion) completion(result);
  };
  loginGet(
      lookupURL(schoolId, name, password),
      [report](const std::string& body) {
        LookupResult result;
        auto reply = rt::parseJson(body);
        // An unreadable body and a "ret" other than 0 give the same alert. The outcome needs no
        // setting, since a new result starts as Refused.
        if (!reply || retText(*reply) != "0") {
          result.alert = kWrongPassword;
          return report(result);
        }
        const rt::Json& data = rt::valueForKey(*reply, "data");
        // Anything but an array is replaced by an empty one, so the loop does not run. The chosen
        // value is a temporary that lives until the loop ends.
        for (const auto& entry : data.is_array() ? data : rt::Json::array()) {
          const rt::Json& role = rt::valueForKey(entry, "role");
          // The role must be a JSON number; the text "1" is passed over. Roles 1, 3 and 2 leave
          // two accounts, which gives Several.
          if (role.is_number() && (role == 1 || role == 2)) result.accounts.push_back(entry);
        }
        if (result.accounts.empty()) {
          // Entries that were all filtered out mean the name has accounts of other roles; an empty
          // or missing list means it has none.
          result.alert = data.is_array() && !data.empty() ? kNotPupilOrTeacher : kNoRoles;
        } else {
          result.outcome = result.accounts.size() == 1 ? LookupOutcome::One : LookupOutcome::Several;
        }
        report(result);
      },
      [report](const rt::Status& error) {
        LookupResult result;
        result.alert = connectionMessage(error);
        report(result);
      });
}

std::string EnglishLogin::schoolsURL(const std::string& cityId) {
  return EnglishHosts::current().speechBaseURL + kSchoolsPath + "?cityid=" + loginArg(cityId) + "&areaid=0&provid=0";
}

void EnglishLogin::schools(std::weak_ptr<bool> alive, const std::string& cityId,
                           std::function<void(const SchoolsResult&)> completion) {
  rt::mainQueue()->assertCurrent("EnglishLogin::schools");
  auto report = [alive, completion](const SchoolsResult& result) {
    if (alive.lock() && completion) completion(result);
  };
  loginGet(
      schoolsURL(cityId),
      [report](const std::string& body) {
        SchoolsResult result;
        auto reply = rt::parseJson(body);
        // A body that is not JSON gives null here, so the tests below can look at the data without
        // a separate branch.
        const rt::Json data = reply ? rt::valueForKey(*reply, "data") : rt::Json();
        // The text check comes before the array check because a text is an answer of its own. With
        // "ret" 0 and data that is neither text nor array, the outcome stays Nothing.
        if (!reply || retText(*reply) != "0" || data.is_string()) {
          result.outcome = SchoolsOutcome::NotOpened;
        } else if (data.is_array()) {
          result.outcome = SchoolsOutcome::List;
          result.schools = data;
        }
        report(result);
      },
      [report](const rt::Status& error) {
        SchoolsResult result;
        result.outcome = SchoolsOutcome::Failed;
        result.alert = connectionMessage(error);
        report(result);
      });
}

// Each request starts inside the previous one's reply handler, which gives the order token, user
// information, avatar. Every exit goes through the state's finish, directly or by fail.
void EnglishLogin::signIn(std::weak_ptr<bool> alive, const LoginForm& form,
                          std::function<void(const SignInResult&)> completion) {
  rt::mainQueue()->assertCurrent("EnglishLogin::signIn");
  auto state = std::make_shared<SignInState>(SignInState{form, std::move(alive), std::move(completion), "", ""});
  auto session = SVKECSXYY::shareSingleton();
  // The session gets these before the first request, and a later failure does not take them back.
  // An id that does not start with a number becomes 0.
  session->userId = std::atoi(form.selectUserId.c_str());
  session->passWord = form.passWords;
  session->userName = form.userName;
  // Shared by the three requests. An avatar download that fails therefore ends the sign-in with a
  // message, while a user without an avatar is signed in.
  auto failed = [state](const rt::Status& error) { state->fail(connectionMessage(error)); };
  loginGet(
      tokenURL(form.selectUserId, form.passWords),
      [state, failed](const std::string& body) {
        auto reply = rt::parseJson(body);
        // The presence of "ret" alone marks a refusal, whatever its value; a token reply is
        // expected without it.
        if (reply && reply->is_object() && reply->contains("ret"))
          return state->fail(rt::stringValue(rt::valueForKey(*reply, "msg")));
        const std::string token = reply ? loginValueText(rt::valueForKey(*reply, "access_token")) : "";
        // A reply without a token cannot sign anyone in: say so rather than wait.
        if (token.empty()) return state->fail(kNoToken);
        state->accessToken = token;
        // The reply can be dereferenced from here on, because a body that did not parse gave an
        // empty token and has already returned.
        state->openid = loginValueText(rt::valueForKey(*reply, "openid"));
        auto session = SVKECSXYY::shareSingleton();
        // The token, openid and role enter the session before the next URL, which is built through
        // that same session.
        session->access_token = state->accessToken;
        session->openid = state->openid;
        session->role = state->form.role;
        const std::string url =
            userInfoURL(token, rt::intValue(rt::valueForKey(*reply, "expires_in")),
                        loginValueText(rt::valueForKey(*reply, "refresh_token")), state->openid, state->form.selectUserId);
        loginGet(
            url,
            [state, failed](const std::string& infoBody) {
              auto info = rt::parseJson(infoBody);
              // Any other answer ends the sign-in with a message, never a screen left waiting.
              if (!info || retText(*info) != "0") return state->fail(kNoUserInfo);
              // A missing "data" or "avatar" ends as "", which skips the download.
              const std::string avatar = loginValueText(rt::valueForKey(rt::valueForKey(*info, "data"), "avatar"));
              if (avatar.empty()) return saveAndFinish(state, "");
              loginGet(avatar, [state](const std::string& picture) { saveAndFinish(state, picture); }, failed);
            },
            failed);
      },
      failed);
}

}  // namespace english
