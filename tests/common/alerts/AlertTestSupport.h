#pragma once

// Helpers of the tests of the shared screen pieces.

#include <utility>
#include <vector>

#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/modal/AlertView.h"

namespace common_test {

class RecordingAlertDelegate : public ui::AlertViewDelegate, public ui::ActionSheetDelegate {
 public:
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override {
    clicks.emplace_back(alert.tag(), buttonIndex);
  }
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) override {
    clicks.emplace_back(sheet.tag(), buttonIndex);
  }
  std::vector<std::pair<long, long>> clicks;  // tag, button index
};

}  // namespace common_test
