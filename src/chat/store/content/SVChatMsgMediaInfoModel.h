#pragma once

// SVChatMsgMediaInfoModel: the content of a picture, voice or drawing-recording message (content
// types 1, 2, 3); strMediaName is relative to Documents, strMediaUrl / strThumbMediaUrl are
// file-service references ("host:port|key") or http addresses. Archived with the runtime's keyed
// archiver under the keys named like the fields; a key missing from an archive decodes as empty or
// 0. A plain value; one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/storage/KeyedArchiver.h"

class SVChatMsgMediaInfoModel : public rt::Codable {
 public:
  static constexpr const char* kClassName = "SVChatMsgMediaInfoModel";
  std::string className() const override { return kClassName; }
  std::string description() const override;
  void encodeWithCoder(rt::KeyedArchiver& coder) const override;
  void initWithCoder(rt::KeyedUnarchiver& coder) override;
  bool operator==(const SVChatMsgMediaInfoModel& other) const;

  int32_t iMediaSize = 0;
  int32_t iHigh = 0;
  int32_t iWeight = 0;
  std::string strMediaFromat;
  std::string strMediaName;
  std::string strThumbMediaUrl;
  std::string strMediaUrl;
  int64_t lMediaDuration = 0;
};
