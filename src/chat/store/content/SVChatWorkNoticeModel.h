#pragma once

// SVChatWorkNoticeModel: the content of a received work notice (content type 14).
// Archived with the runtime's keyed archiver under the keys named like the
// fields; a key missing from an archive decodes as empty or 0. A plain value;
// one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/storage/KeyedArchiver.h"

class SVChatWorkNoticeModel : public rt::Codable {
 public:
  static constexpr const char* kClassName = "SVChatWorkNoticeModel";
  std::string className() const override { return kClassName; }
  std::string description() const override;
  void encodeWithCoder(rt::KeyedArchiver& coder) const override;
  void initWithCoder(rt::KeyedUnarchiver& coder) override;
  bool operator==(const SVChatWorkNoticeModel& other) const;

  std::string strTitle;
  std::string strDescription;
  std::string strContentUrl;
  int64_t lPublishTime = 0;
  int64_t lFinishTime = 0;
};
