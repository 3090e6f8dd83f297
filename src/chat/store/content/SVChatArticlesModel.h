#pragma once

// SVChatArticlesModel: the content of an articles or mobile-broadcast message (content types 5,
// 13): the articles in order, the first giving the preview line. Archived with the runtime's keyed
// archiver under the keys named like the fields; a key missing from an archive decodes as empty or
// 0. A plain value; one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chat/store/content/SVArticleModel.h"
#include "platform/runtime/storage/KeyedArchiver.h"

class SVChatArticlesModel : public rt::Codable {
 public:
  static constexpr const char* kClassName = "SVChatArticlesModel";
  std::string className() const override { return kClassName; }
  std::string description() const override;
  void encodeWithCoder(rt::KeyedArchiver& coder) const override;
  void initWithCoder(rt::KeyedUnarchiver& coder) override;
  bool operator==(const SVChatArticlesModel& other) const;

  std::vector<std::shared_ptr<SVArticleModel>> arrArticlesArray;
};
