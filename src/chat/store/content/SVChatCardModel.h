#pragma once

// SVChatCardModel: the content of a name-card message (content type 10); strUserId is decimal text.
// Archived with the runtime's keyed archiver under the keys named like the
// fields; a key missing from an archive decodes as empty or 0. A plain value;
// one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/storage/KeyedArchiver.h"

class SVChatCardModel : public rt::Codable {
 public:
  static constexpr const char* kClassName = "SVChatCardModel";
  std::string className() const override { return kClassName; }
  std::string description() const override;
  void encodeWithCoder(rt::KeyedArchiver& coder) const override;
  void initWithCoder(rt::KeyedUnarchiver& coder) override;
  bool operator==(const SVChatCardModel& other) const;

  std::string strAvatar;
  std::string strUserId;
  std::string strUserName;
  std::string careGroupId;
  int32_t groupOrClassType = 0;
};
