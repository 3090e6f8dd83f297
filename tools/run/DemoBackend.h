#pragma once

// DemoBackend: the back-end stand-in as the run command starts it, in its own
// process on loopback ports (ephemeral unless given): the IM side and the HTTP side sharing
// one set of accounts, seeded either with two users who are friends and belong
// to one school (the two-client demo) or with the school world of DemoWorld
// (the interactive run). config() tells the clients where everything is.
//
// Owned by the run command's main thread; the servers run on their own
// threads. start() reports a port that cannot be opened (a port asked for
// that another program holds, or no ephemeral port left).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/core/Status.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/im/ImBackend.h"
#include "tools/run/DemoWorld.h"
#include "tools/run/RunConfig.h"

namespace backend {
class LocationRoutes;
}

namespace run {

class DemoBackend {
 public:
  // SchoolWithoutEnglish: the school world before the school opened the
  // English module (the module's entry says so and shows its guide).
  enum class Data { TwoFriends, School, SchoolWithoutEnglish };
  // Where each service listens; a port of 0 is chosen at start.
  struct Ports {
    backend::HttpBackend::Config::Ports http;
    backend::ImBackendConfig im;
  };
  static rt::Result<std::unique_ptr<DemoBackend>> start(Data data = Data::TwoFriends, const Ports& ports = {});

  // The ports as bound.
  Ports ports() const;

  const RunConfig& config() const { return config_; }
  std::uint32_t senderId() const { return senderId_; }
  std::uint32_t receiverId() const { return receiverId_; }
  // The school world's people (empty for the two friends).
  const std::vector<DemoPerson>& people() const { return people_; }

  // The stored message with that text, once the message store holds it.
  std::optional<backend::ImStoredMessage> storedMessage(const std::string& text) const;

  backend::ImBackend& im() { return *im_; }
  backend::HttpBackend& http() { return *http_; }
  // The location service (what it was sent and pushed).
  backend::LocationRoutes& location() { return *location_; }

  DemoBackend(std::unique_ptr<backend::ImBackend> im, std::unique_ptr<backend::HttpBackend> http)
      : im_(std::move(im)), http_(std::move(http)) {}

 private:
  void seedTwoFriends();
  void fillEndpoints();

  std::unique_ptr<backend::ImBackend> im_;
  std::unique_ptr<backend::HttpBackend> http_;
  RunConfig config_;
  std::uint32_t senderId_ = 0;
  std::uint32_t receiverId_ = 0;
  std::vector<DemoPerson> people_;
  std::shared_ptr<backend::LocationRoutes> location_;
};

}  // namespace run
