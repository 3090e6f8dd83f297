#pragma once

// SVMDdataController: the study desk's requests to the app system: the
// user's own apps (111) and the school's recommended apps (112), whose
// replies rewrite the desk-app store before the delegate hears them;
// removing an app (113) and recording an added one (120), answered with
// their user info; the school list (170) and user info (171). The query
// builders give each request's parameters with its "auth".
//
// Made by create() and owned by the desk; main queue only. The delegate is
// held weakly and hears exactly one answer per request, on the main queue.
// A request 120 that cannot be sent for want of a network still fails with
// its own user info, so that its caller can take back what it stored.

#include <memory>
#include <string>

#include "apps/appcentre/SVModelNewApp.h"
#include "apps/desk/People.h"
#include "request/core/SVHTTPRequestCon.h"
#include "request/login/SVModelSchools.h"

class SVMDdataController : public SVHTTPRequestCon {
 public:
  static std::shared_ptr<SVMDdataController> create() { return SVRequestController::make<SVMDdataController>(); }
  std::string className() const override { return "SVMDdataController"; }

  // Query parameters of 111, 112, 113 and 120 for the signed-in user.
  static rt::Json personAppQuery();
  static rt::Json schoolAppQuery();
  static rt::Json deleteAppQuery(const std::string& appId);
  static rt::Json addAppQuery(const People& app);
  // The user info of 120 for an entry, and the entry read back from it.
  static rt::Json addAppUserInfo(const People& app);
  static std::shared_ptr<People> addedApp(const rt::Json& userInfo);

  void doGetPersonNewAppRequest(const rt::Json& params, const rt::Json& perArray);
  void doGetSchoolNewAppRequest(const rt::Json& params, const rt::Json& schArray);
  void doGetDeleteAppRequest(const rt::Json& params);
  void doGetAppAddNewRequest(const rt::Json& params, const rt::Json& withUsetInfo);
  void doGetSchoolInfo(const rt::Json& params);
  void doGetUsetInfo(const rt::Json& params);

  // The store rewrites of the two list replies; each answers the user info.
  rt::Json savePersonNewApp(const std::shared_ptr<SVModels>& list, const rt::Json& array);
  rt::Json saveSchoolNewApp(const std::shared_ptr<SVModels>& list, const rt::Json& array);

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;

  const std::shared_ptr<SVModelNewApps>& appModels() const { return appModels_; }
  const std::shared_ptr<SVModelSchools>& addNewModels() const { return addNewModels_; }

 private:
  std::shared_ptr<SVModelNewApps> appModels_;
  std::shared_ptr<SVModelSchools> addNewModels_;
};
