#pragma once

// SVChatLinkInfoModel: the content of a link message (content type 8).
// Archived with the runtime's keyed archiver under the keys named like the
// fields; a key missing from an archive decodes as empty or 0. A plain value;
// one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/storage/KeyedArchiver.h"

class SVChatLinkInfoModel : public rt::Codable {
 public:
  static constexpr const char* kClassName = "SVChatLinkInfoModel";
  std::string className() const override { return kClassName; }
  std::string description() const override;
  void encodeWithCoder(rt::KeyedArchiver& coder) const override;
  void initWithCoder(rt::KeyedUnarchiver& coder) override;
  bool operator==(const SVChatLinkInfoModel& other) const;

  std::string strTitle;
  std::string strDescription;
  std::string strThumbPicUrl;
  std::string strLinkResource;
  std::string strLinkURL;
};
