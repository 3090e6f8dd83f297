/*
 * Turns each operation of the location service into one GET address and one pair of callbacks. The
 * operation formats its path and own parameters, address() puts the base before them and the
 * random number and common tail after them, and doRequest() stores the callbacks and starts the
 * request. init() has to run before any of this, because address() reads what it stored. A client
 * kept across a change of user goes on sending the tokens it was made with.
 */
#include "location/api/SVCPOutPut.h"

#include <cstdio>
#include <random>

#include "location/SVUserInfoSingenton.h"
#include "location/api/LocationApi.h"
#include "request/get/SVKECSGetRequest.h"

namespace {

std::string joinedIds(const std::vector<std::string>& ids) {
  // The comma depends on text having content already: {"7", "9"} gives "7,9", an empty list gives
  // "", and an empty first id leaves no leading comma. The ids go in unescaped.
  std::string text;
  for (const auto& id : ids) text += (text.empty() ? "" : ",") + id;
  return text;
}


}  // namespace

std::shared_ptr<SVCPOutPut> SVCPOutPut::create() {
  auto output = std::make_shared<SVCPOutPut>();
  // The constructor leaves the address parts empty, so a client made without this step would send
  // addresses with no host and no tokens.
  output->init();
  return output;
}

void SVCPOutPut::init() {
  // One generator per thread, seeded once: clients made one after another take successive numbers
  // from it.
  static thread_local std::mt19937 engine{std::random_device{}()};
  // The draw is an unsigned 32-bit number and the cast keeps its bits, so about half the values
  // are negative: 4294967295 becomes -1 and is sent as "a=-1".
  a_ = static_cast<std::int32_t>(engine());
  auto user = SVUserInfoSingenton::shareUserInfo();
  basicPara_ = LocationApi::commonTail(user->access_token(), user->openId());
  httpSever_ = LocationApi::baseAddress();
}

std::string SVCPOutPut::address(const std::string& pathAndQuery) const {
  // The argument must already contain its "?", because everything after it is joined with "&":
  // "bind?userId=5" continues as "bind?userId=5&a=..".
  return httpSever_ + "/location/" + pathAndQuery + "&a=" + std::to_string(a_) + "&" + basicPara_;
}

void SVCPOutPut::getChirenlastPostionByUserId(int userId, int childUserId, CompleteBlock complete,
                                              FailedBlock failed) {
  // The same "footprint" path as getChirenPositons(), told apart by the absence of the time and
  // page parameters.
  doRequest(address("footprint?userId=" + std::to_string(userId) + "&childUserId=" + std::to_string(childUserId)),
            std::move(complete), std::move(failed));
}

void SVCPOutPut::getChirenPositons(int userId, int childUserId, const std::string& startTime,
                                   const std::string& endTime, int pageSize, int pageIndex, CompleteBlock complete,
                                   FailedBlock failed) {
  // The times are inserted exactly as the caller wrote them; neither their format nor their order
  // is checked here.
  doRequest(address("footprint?userId=" + std::to_string(userId) + "&childUserId=" + std::to_string(childUserId) +
                    "&startTime=" + startTime + "&endTime=" + endTime + "&pageSize=" + std::to_string(pageSize) +
                    "&pageIndex=" + std::to_string(pageIndex)),
            std::move(complete), std::move(failed));
}

void SVCPOutPut::setSafeRegion(int userId, int childId, double latitude, double longtitude, int distance,
                               CompleteBlock complete, FailedBlock failed) {
  // The degrees go through decimal() rather than std::to_string, so that they are written the same
  // way as in the uploads.
  doRequest(address("safe_scope?userId=" + std::to_string(userId) + "&childUserId=" + std::to_string(childId) +
                    "&latitude=" + LocationApi::decimal(latitude) + "&longitude=" + LocationApi::decimal(longtitude) +
                    "&distance=" + std::to_string(distance)),
            std::move(complete), std::move(failed));
}

void SVCPOutPut::getSafeRegion(int userId, int getType, CompleteBlock complete, FailedBlock failed) {
  doRequest(address("get_safe_scope?userId=" + std::to_string(userId) + "&getType=" + std::to_string(getType)),
            std::move(complete), std::move(failed));
}

void SVCPOutPut::setMapSetting(int userId, int isNotify, int configType, CompleteBlock complete,
                               FailedBlock failed) {
  doRequest(address("location_set_config?userId=" + std::to_string(userId) + "&isNotify=" +
                    std::to_string(isNotify) + "&configType=" + std::to_string(configType)),
            std::move(complete), std::move(failed));
}

void SVCPOutPut::getMapSetting(int userId, CompleteBlock complete, FailedBlock failed) {
  doRequest(address("location_get_config?userId=" + std::to_string(userId)), std::move(complete), std::move(failed));
}

void SVCPOutPut::getSelfPriviteSetting(int userId, CompleteBlock complete, FailedBlock failed) {
  doRequest(address("get_location_auth?userId=" + std::to_string(userId)), std::move(complete), std::move(failed));
}

void SVCPOutPut::setSelfPriviteSetting(int userId, int auth, CompleteBlock complete, FailedBlock failed) {
  doRequest(address("set_location_auth?userId=" + std::to_string(userId) + "&auth=" + std::to_string(auth)),
            std::move(complete), std::move(failed));
}

void SVCPOutPut::getPriviteCloseList(int userId, CompleteBlock complete, FailedBlock failed) {
  doRequest(address("get_open_auth?userId=" + std::to_string(userId)), std::move(complete), std::move(failed));
}

void SVCPOutPut::user(int userId, const std::vector<std::string>& bindChiren, CompleteBlock complete,
                      FailedBlock failed) {
  // An empty list still sends the key, as "bindUserIds=" with nothing after it.
  doRequest(address("bind?userId=" + std::to_string(userId) + "&bindUserIds=" + joinedIds(bindChiren)),
            std::move(complete), std::move(failed));
}

void SVCPOutPut::getBindChirenByUserId(int userId, CompleteBlock complete, FailedBlock failed) {
  doRequest(address("get_bind_child?userId=" + std::to_string(userId)), std::move(complete), std::move(failed));
}

void SVCPOutPut::getBindParentByUserId(int userId, CompleteBlock complete, FailedBlock failed) {
  doRequest(address("get_bind_parent?userId=" + std::to_string(userId)), std::move(complete), std::move(failed));
}

void SVCPOutPut::unbindUsers(int userId, const std::vector<std::string>& users, CompleteBlock complete,
                             FailedBlock failed) {
  doRequest(address("del_bind?userId=" + std::to_string(userId) + "&bindUserIds=" + joinedIds(users)),
            std::move(complete), std::move(failed));
}

void SVCPOutPut::doRequest(const std::string& url, CompleteBlock complete, FailedBlock failed) {
  // Stored before the request starts, so that the reply finds them. The object must be owned by a
  // shared_ptr, as create() arranges, or shared_from_this() below throws.
  cBlock_ = std::move(complete);
  fBlock_ = std::move(failed);
  // The callbacks hold the client until the request ends, and read the
  // callbacks it holds then.
  auto self = shared_from_this();
  SVKECSGetRequest::create()->requestByASYNCWithURLString(
      url,
      [self](const std::string& body) {
        // A caller may pass no callback; the test is needed because calling an empty std::function
        // throws. The callback stays stored after it has run, so whatever it captured lives until
        // the next doRequest() or the end of the client.
        if (self->cBlock_) self->cBlock_(body);
      },
      [self](const rt::Status& error) {
        if (self->fBlock_) self->fBlock_(error);
      });
}
