#pragma once

// SVMDAppCenterDataControloler: the app centre's catalogue requests (114),
// ten apps a page. A page reaches the delegate as an array of desk entries
// (AppCentrePage holding People, in reply order) with the page's user info;
// an empty page is a result, not a failure.
//
// Made by create() and owned by the app-centre list; main queue only. The
// delegate is held weakly and hears exactly one answer per request.

#include <memory>
#include <vector>

#include "apps/appcentre/SVModelAppCenter.h"
#include "apps/desk/People.h"
#include "foundation/model/ModelObject.h"
#include "request/core/SVHTTPRequestCon.h"

// The result a catalogue page hands on: its entries, in reply order.
class AppCentrePage : public ModelObject {
 public:
  std::string className() const override { return "AppCentrePage"; }
  std::vector<std::shared_ptr<People>> entries;
};

class SVMDAppCenterDataControloler : public SVHTTPRequestCon {
 public:
  static constexpr int kPageSize = 10;

  static std::shared_ptr<SVMDAppCenterDataControloler> create() {
    return SVRequestController::make<SVMDAppCenterDataControloler>();
  }
  std::string className() const override { return "SVMDAppCenterDataControloler"; }

  // The query of one page (from 1) for the signed-in user.
  static rt::Json pageQuery(int currentPage);

  void doGetAppTableRequest(const rt::Json& params);
  void doGetAppMoreTableRequest(const rt::Json& params);

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;

  const std::shared_ptr<SVModelAppCenters>& appModels() const { return appModels_; }

 private:
  std::shared_ptr<SVModelAppCenters> appModels_;
};
