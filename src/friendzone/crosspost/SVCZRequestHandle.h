#pragma once

// SVCZRequestHandle: the class circle's publishing paths on the API host:
// 502 "/v2/t/add" (text), 504 "/v2/t/add_pic_url" (pictures), 505
// "/v2/t/add_audio_url" (voice note); the main handle's parameters and OAuth
// query. Used only through its class object; stateless and thread-safe.

#include <cstdint>
#include <optional>
#include <string>

#include "request/core/SVRequestHandle.h"

class SVCZRequestHandle : public SVRequestHandle {
 public:
  enum : std::int32_t { kPublishText = 502, kPublishPictures = 504, kPublishAudio = 505 };

  static const SVRequestHandleClass& handleClass() { return classOf<SVCZRequestHandle>(); }
  std::optional<std::string> requestURLWithType(std::int32_t type) const override;
};
