#pragma once

// The property the public-account XML fuzzer checks, shared with the test
// that replays its corpus: reading any bytes as the service's reply never
// crashes; a reply read into a model is a model, and writing that model as an
// outgoing document succeeds or fails as a value. Answers false on a broken
// property.

#include <string_view>

#include "im/module/message/PublicAccountXml.h"

namespace publicxml_fuzz {

inline bool readReply(std::string_view bytes) {
  auto reply = PublicAccountXml::reply(bytes);
  if (!reply.ok() || !*reply) return true;
  auto written = PublicAccountXml::document(**reply);
  if (written.ok() && written->empty()) return false;
  return true;
}

}  // namespace publicxml_fuzz
