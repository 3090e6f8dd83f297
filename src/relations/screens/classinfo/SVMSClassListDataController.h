#pragma once

// SVMSClassListDataController: a user's classes from the server (200,
// "/v2/classes/mine" with "userId"), on the default request handle with the
// common OAuth query, read as SVModelClassList. A reply of that type is kept
// in `model` and handed to the delegate; one that yields nothing reaches the
// delegate as a failure without error; replies of other types are dropped.
//
// Made by create(); main queue only. The delegate is held weakly.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/model/me/SVModelClassList.h"
#include "request/core/SVHTTPRequestCon.h"

class SVMSClassListDataController : public SVHTTPRequestCon {
 public:
  static constexpr std::int32_t kClassListType = 200;

  static std::shared_ptr<SVMSClassListDataController> create() {
    return SVRequestController::make<SVMSClassListDataController>();
  }
  std::string className() const override { return "SVMSClassListDataController"; }

  void doGetRequestClassList(const std::string& userId);

  // The last reply; nullptr before the first.
  const std::shared_ptr<SVModelClassList>& model() const { return model_; }

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;

 private:
  std::shared_ptr<SVModelClassList> model_;
};
