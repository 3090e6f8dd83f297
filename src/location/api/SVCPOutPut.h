#pragma once

// SVCPOutPut: the client of the location service (positions, footprints,
// safe ranges, bindings, settings). One object per request: it draws its
// random `a` and builds the common query tail (the location user's tokens,
// taken then) when made; each operation formats its address, sends it with
// the GET helper and hands the raw reply body to whatever completion the
// object holds when the reply comes (a second request on the same object
// replaces the first one's callbacks). Any HTTP status is a reply; only a
// connection error reaches the failure callback. A request in flight keeps
// its object alive.
//
// Made with create(); main thread (callbacks come there).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/core/Status.h"

class SVCPOutPut : public std::enable_shared_from_this<SVCPOutPut> {
 public:
  using CompleteBlock = std::function<void(const std::string& body)>;
  using FailedBlock = std::function<void(const rt::Status& error)>;

  static std::shared_ptr<SVCPOutPut> create();
  // Use create(); public for make_shared only.
  SVCPOutPut() = default;
  virtual ~SVCPOutPut() = default;

  std::int32_t a() const { return a_; }
  const std::string& basicPara() const { return basicPara_; }
  const std::string& httpSever() const { return httpSever_; }

  void getChirenlastPostionByUserId(int userId, int childUserId, CompleteBlock complete, FailedBlock failed);
  void getChirenPositons(int userId, int childUserId, const std::string& startTime, const std::string& endTime,
                         int pageSize, int pageIndex, CompleteBlock complete, FailedBlock failed);
  void setSafeRegion(int userId, int childId, double latitude, double longtitude, int distance,
                     CompleteBlock complete, FailedBlock failed);
  // getType 1: the ranges the user's parents set; 0: the ranges the user set.
  void getSafeRegion(int userId, int getType, CompleteBlock complete, FailedBlock failed);
  // configType 0 the "message" setting, 1 the "warning" setting.
  void setMapSetting(int userId, int isNotify, int configType, CompleteBlock complete, FailedBlock failed);
  void getMapSetting(int userId, CompleteBlock complete, FailedBlock failed);
  void getSelfPriviteSetting(int userId, CompleteBlock complete, FailedBlock failed);
  // The value goes as "auth", so that the service hears what was chosen.
  void setSelfPriviteSetting(int userId, int auth, CompleteBlock complete, FailedBlock failed);
  void getPriviteCloseList(int userId, CompleteBlock complete, FailedBlock failed);
  void user(int userId, const std::vector<std::string>& bindChiren, CompleteBlock complete, FailedBlock failed);
  void getBindChirenByUserId(int userId, CompleteBlock complete, FailedBlock failed);
  void getBindParentByUserId(int userId, CompleteBlock complete, FailedBlock failed);
  void unbindUsers(int userId, const std::vector<std::string>& users, CompleteBlock complete, FailedBlock failed);

  void doRequest(const std::string& url, CompleteBlock complete, FailedBlock failed);

 protected:
  void init();

 private:
  // "<httpSever>/location/<pathAndQuery>&a=<a>&<basicPara>".
  std::string address(const std::string& pathAndQuery) const;

  std::int32_t a_ = 0;
  std::string basicPara_;
  std::string httpSever_;
  CompleteBlock cBlock_;
  FailedBlock fBlock_;
};
