#pragma once

// SVKETCSSimulationCell: one spoken part of a mock exam in the review
// detail: the part's label and a strip of the pupil's recorded answers, each
// a numbered play button that reports its answer's recording address
// (`onPlay`); the detail plays it. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

class SVKETCSSimulationCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "moni";

  std::string className() const override { return "SVKETCSSimulationCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  // Rebuilds the strip from the part's answer records ("fileUrl", "id").
  void layoutTheSubViews(const rt::Json& answers);
  // Told the answer's id and stored recording address.
  std::function<void(long long playId, const std::string& fileUrl)> onPlay;

  const std::shared_ptr<ui::Label>& questionName() const { return questionName_; }
  const std::vector<std::shared_ptr<ui::Button>>& playButtons() const { return playButtons_; }

 private:
  std::shared_ptr<ui::Label> questionName_;
  std::shared_ptr<ui::ScrollView> strip_;
  std::vector<std::shared_ptr<ui::Button>> playButtons_;
};
