#pragma once

// GroupListInputs: what a screen hands to the group chooser
// ("SVGroupListViewController") that it makes by class name through
// ui::makeScreen (kGroupList): the title and the block told of the chosen group (the
// relation area's group row) and its row index. The chooser does not close
// itself. The chooser derives from it. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/core/Object.h"
#include "platform/ui/controllers/ScreenName.h"

class GroupListInputs {
 public:
  static inline const ui::ScreenName<GroupListInputs> kGroupList{"SVGroupListViewController"};
  // The string form, for openers not yet going through ui::makeScreen.
  static constexpr const char* kClassName = "SVGroupListViewController";
  static inline const ui::ScreenName<GroupListInputs> kScreen{kClassName};
  using DidSelect = std::function<void(const std::shared_ptr<rt::Object>& group, int index)>;
  virtual ~GroupListInputs() = default;

  std::string chooserTitle;
  DidSelect didSelectAGroup;
};
