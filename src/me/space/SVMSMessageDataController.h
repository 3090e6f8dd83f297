#pragma once

// SVMSMessageDataController: the client of one message board: its pages
// (121, merged into `messages`: a first page replaces the list, a further
// page appends; the delegate hears whether more pages may exist in place of
// the user info) and publishing a message (122, the reply passed on). The
// list is cached under "SVModelMessages" followed by the board owner's id,
// so two boards never share an entry.
//
// Made by SVRequestController::make<SVMSMessageDataController>(); main queue
// only. Failures reach the delegate unchanged and leave the list as it was.

#include <cstdint>
#include <memory>
#include <string>

#include "request/core/SVHTTPRequestCon.h"

class SVModelMessages;

class SVMSMessageDataController : public SVHTTPRequestCon {
 public:
  enum Type : std::int32_t { kList = 121, kPublish = 122 };

  static std::shared_ptr<SVMSMessageDataController> create() { return make<SVMSMessageDataController>(); }
  std::string className() const override { return "SVMSMessageDataController"; }

  void doGetRequestMessage(const rt::Json& params);
  void doGetRequestMoreMessage(const rt::Json& params);
  void doPostRequestMessage(const rt::Json& params);

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;

  std::optional<std::string> cachekeyName(std::int32_t type) override;
  std::shared_ptr<ModelObject> cacheDatas(std::int32_t type) override;
  void setCacheDatas(const std::shared_ptr<SVModel>& model, std::int32_t type) override;

  const std::string& ownerId() const { return ownerId_; }
  void setOwnerId(std::string ownerId) { ownerId_ = std::move(ownerId); }

  std::shared_ptr<SVModelMessages> messages;

 private:
  std::string ownerId_;
};
