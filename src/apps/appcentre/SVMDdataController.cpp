/*
 * Builds the parameters of the desk's requests, sends them by type number and sorts the replies by
 * that number. Replies 111 and 112 are written to SVMainApps before the delegate is told, so a
 * delegate that reads the store then finds the new rows. The other replies go on with their user
 * info. For 120 that user info carries the whole added entry, which addedApp reads back.
 */
#include "apps/appcentre/SVMDdataController.h"

#include "apps/appcentre/AppEntries.h"
#include "apps/appcentre/AppSystemSigning.h"
#include "apps/desk/SVMainApps.h"
#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/SVRequestConnection.h"
#include "request/session/SVController.h"
#include "request/session/SVUserController.h"

namespace {

std::string currentUserId() { return CurrentUser::currentUserId().value_or(""); }

// The user's full name as the profile row holds it; empty without one.
std::string userRealName() {
  // The profile row or its name may be missing, and both cases give empty text.
  auto info = SVUserController::SObject()->returnUserInfo();
  return info && info->realName ? rt::stringValue(*info->realName) : std::string();
}

}  // namespace

rt::Json SVMDdataController::personAppQuery() {
  const std::string userId = currentUserId();
  return {{"userId", userId},   {"auth", appsystem::auth(userId)}, {"macAddress", "macAddress"},
          {"platform", "4"},    {"size", "20000"}};
}

rt::Json SVMDdataController::schoolAppQuery() {
  const rt::Json settings = SVKelpaUserInformationAndSetting().getUserInformationDictonary();
  // No school: empty text, never a placeholder word.
  const rt::Json& school = rt::valueForKey(settings, "svSchoolId");
  const std::string schoolId = school.is_null() ? std::string() : rt::stringValue(school);
  std::string classIds;
  const rt::Json& classes = rt::valueForKey(settings, "csSchollClassList");
  if (classes.is_array()) {
    for (const auto& entry : classes) {
      const rt::Json& classId = rt::valueForKey(entry, "classId");
      if (classId.is_null()) continue;
      // The comma goes in only once something has been collected, so a skipped entry leaves no
      // gap: ids "7", null and "9" give "7,9".
      if (!classIds.empty()) classIds += ",";
      classIds += rt::stringValue(classId);
    }
  }
  // The text under "auth" is made from the school id with "0" appended, so school "12" is signed
  // as "120". Without a school it is made from "0" alone.
  return {{"role", "0"},          {"platform", "4"}, {"currentPage", "1"},    {"pageSize", "10000"},
          {"auth", appsystem::auth(schoolId + "0")}, {"gradeId", "0"}, {"schoolId", schoolId},
          {"classId", classIds}};
}

rt::Json SVMDdataController::deleteAppQuery(const std::string& appId) {
  return {{"userId", currentUserId()}, {"auth", appsystem::auth(appId)}, {"appId", appId}};
}

// "auth" covers name, user id and address joined in that order without separators: "Li", "7" and
// address M give "Li7M". The same three locals fill the query, so the signed text and the sent
// values can't drift apart.
rt::Json SVMDdataController::addAppQuery(const People& app) {
  const std::string userId = currentUserId();
  const std::string userName = userRealName();
  const std::string mac(appsystem::kHardwareAddress);
  return {{"userId", userId},   {"macAddress", mac},      {"auth", appsystem::auth(userName + userId + mac)},
          {"userName", userName}, {"appName", app.appName}, {"appId", app.appId},
          {"platform", "4"}};
}

// The value under "appId" is the entry's whole dictionary, not just its id, because the caller
// needs the full entry to undo the add.
rt::Json SVMDdataController::addAppUserInfo(const People& app) { return {{"appId", app.toDictionary()}}; }

std::shared_ptr<People> SVMDdataController::addedApp(const rt::Json& userInfo) {
  const rt::Json& app = rt::valueForKey(userInfo, "appId");
  // The user info of a removal (113) has plain text under the same key, so the object check
  // answers null for it instead of building an entry from an id.
  return app.is_object() ? People::fromDictionary(app) : nullptr;
}

void SVMDdataController::doGetPersonNewAppRequest(const rt::Json& params, const rt::Json& perArray) {
  (void)doGetRequest(params, AnswerClass::of<SVModelNewApps>(), 111, perArray);
}

void SVMDdataController::doGetSchoolNewAppRequest(const rt::Json& params, const rt::Json& schArray) {
  (void)doGetRequest(params, AnswerClass::of<SVModelNewApps>(), 112, schArray);
}

void SVMDdataController::doGetDeleteAppRequest(const rt::Json& params) {
  (void)doGetRequest(params, AnswerClass::dictionary(), 113, params);
}

void SVMDdataController::doGetAppAddNewRequest(const rt::Json& params, const rt::Json& withUsetInfo) {
  // Without a network the request layer reports a failure with no user
  // info; this request's caller needs its entry back to undo the add.
  if (!SVController::SObject()->connectedToNetWork()) {
    // The failure is delivered inside this call, before it returns, and with a null request. A
    // caller must therefore have stored its entry beforehand, and its delegate must not rely on
    // the request.
    if (auto listener = delegate()) {
      listener->failedRequestDatas(nullptr, withUsetInfo, rt::Status::Error(kNoNetworkMessage, 0, ""));
    }
    return;
  }
  (void)doGetRequest(params, AnswerClass::dictionary(), 120, withUsetInfo);
}

void SVMDdataController::doGetSchoolInfo(const rt::Json& params) {
  (void)doGetRequest(params, AnswerClass::of<SVModelSchools>(), 170, params);
}

void SVMDdataController::doGetUsetInfo(const rt::Json& params) {
  (void)doGetRequest(params, AnswerClass::dictionary(), 171, params);
}

// A null list is handed to replaceApps as an empty set. The array is returned unchanged and plays
// no part in what is stored.
rt::Json SVMDdataController::savePersonNewApp(const std::shared_ptr<SVModels>& list, const rt::Json& array) {
  auto entries = list ? appsystem::peopleFromApps(*list) : std::vector<std::shared_ptr<People>>{};
  for (auto& entry : entries) entry->status = 1;
  SVMainApps::DbObject()->replaceApps(People::kPersonal, entries);
  return array;
}

// Works like savePersonNewApp, but also marks each entry as coming from the school and as usable
// before storing it under kSchool. The marks must be set before replaceApps, which receives these
// entries.
rt::Json SVMDdataController::saveSchoolNewApp(const std::shared_ptr<SVModels>& list, const rt::Json& array) {
  auto entries = list ? appsystem::peopleFromApps(*list) : std::vector<std::shared_ptr<People>>{};
  for (auto& entry : entries) {
    entry->status = 1;
    entry->AppFrom = People::kSchool;
    entry->usable = 1;
  }
  SVMainApps::DbObject()->replaceApps(People::kSchool, entries);
  return array;
}

// Absent results and errors leave before the switch, so a failed list request never reaches the
// store rewrites. The null check on request also has to come before request->type() is read.
void SVMDdataController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                            const rt::Json& userInfo, const RequestResult& result) {
  if (result.isNothing()) {
    failedRequestDatas(request, userInfo, std::nullopt);
    return;
  }
  if (result.isError() || !request) {
    SVHTTPRequestCon::finishRequestDatas(request, userInfo, result);
    return;
  }
  switch (request->type()) {
    case 111:
      appModels_ = result.objectAs<SVModelNewApps>();
      (void)savePersonNewApp(appModels_, userInfo);
      // The user info ends here: the delegate gets null in its place for both list replies, so it
      // has to tell them apart by the request's type.
      SVHTTPRequestCon::finishRequestDatas(request, nullptr, result);
      break;
    // The school list is read through the base list type and is not kept, so appModels() speaks
    // for the personal list alone.
    case 112:
      (void)saveSchoolNewApp(result.objectAs<SVModels>(), userInfo);
      SVHTTPRequestCon::finishRequestDatas(request, nullptr, result);
      break;
    case 113:
    case 120:
    case 171:
      SVHTTPRequestCon::finishRequestDatas(request, userInfo, result);
      break;
    case 170:
      addNewModels_ = result.objectAs<SVModelSchools>();
      SVHTTPRequestCon::finishRequestDatas(request, userInfo, result);
      break;
    // A type without a case is dropped and the delegate hears nothing, so a new request needs its
    // own case here.
    default:
      break;
  }
}
