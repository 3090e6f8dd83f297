#pragma once

// SVChatEventModel: the content of a public-account menu event sent by the user (content type 9).
// Archived with the runtime's keyed archiver under the keys named like the
// fields; a key missing from an archive decodes as empty or 0. A plain value;
// one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/storage/KeyedArchiver.h"

class SVChatEventModel : public rt::Codable {
 public:
  static constexpr const char* kClassName = "SVChatEventModel";
  std::string className() const override { return kClassName; }
  std::string description() const override;
  void encodeWithCoder(rt::KeyedArchiver& coder) const override;
  void initWithCoder(rt::KeyedUnarchiver& coder) override;
  bool operator==(const SVChatEventModel& other) const;

  std::string strEvent;
  std::string strEventKey;
};
