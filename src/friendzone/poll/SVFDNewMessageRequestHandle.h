#pragma once

// SVFDNewMessageRequestHandle: the request handle of the new-item poller. It
// maps the friend-zone query (500) to "/friendscircle/querynewmsg" and the
// class-circle query (501) to "/v2/t/new" on the API host (any other type gets
// the host alone) and keeps the main handle's parameters and OAuth query.
//
// Used only through its class object; stateless and thread-safe.

#include <cstdint>
#include <optional>
#include <string>

#include "request/core/SVRequestHandle.h"

class SVFDNewMessageRequestHandle : public SVRequestHandle {
 public:
  static const SVRequestHandleClass& handleClass() { return classOf<SVFDNewMessageRequestHandle>(); }
  std::optional<std::string> requestURLWithType(std::int32_t type) const override;
};
