#pragma once

// SVChatLocationModel: the content of a location message (content type 6); the map snapshot travels
// inside the archive as PNG bytes. Archived with the runtime's keyed archiver under the keys named
// like the fields; a key missing from an archive decodes as empty or 0. A plain value; one thread
// at a time.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/storage/KeyedArchiver.h"
#include "platform/ui/graphics/Image.h"

class SVChatLocationModel : public rt::Codable {
 public:
  static constexpr const char* kClassName = "SVChatLocationModel";
  std::string className() const override { return kClassName; }
  std::string description() const override;
  void encodeWithCoder(rt::KeyedArchiver& coder) const override;
  void initWithCoder(rt::KeyedUnarchiver& coder) override;
  bool operator==(const SVChatLocationModel& other) const;

  int32_t iElevation = 0;
  int32_t iScale = 0;
  std::string strLebel;
  std::shared_ptr<ui::Image> mapImage;
  std::string strMapImagePath;
  double dLatitude = 0;
  double dLongitude = 0;
};
