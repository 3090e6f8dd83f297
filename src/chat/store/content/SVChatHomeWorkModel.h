#pragma once

// SVChatHomeWorkModel: the older form of a work notice; nothing makes it any more, blobs stored
// earlier still decode. Archived with the runtime's keyed archiver under the keys named like the
// fields; a key missing from an archive decodes as empty or 0. A plain value;
// one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/storage/KeyedArchiver.h"

class SVChatHomeWorkModel : public rt::Codable {
 public:
  static constexpr const char* kClassName = "SVChatHomeWorkModel";
  std::string className() const override { return kClassName; }
  std::string description() const override;
  void encodeWithCoder(rt::KeyedArchiver& coder) const override;
  void initWithCoder(rt::KeyedUnarchiver& coder) override;
  bool operator==(const SVChatHomeWorkModel& other) const;

  std::string titleNotice;
  std::string descriptionNotice;
  std::string contentUrlNotice;
  double publishTimeNotice = 0;
  double finishTimeNotice = 0;
};
