#pragma once

// ChosenMembersBar: the white bar at the bottom of the screen that pickers
// show while people are chosen: the chosen-members strip on the left and the
// confirm button ("taolunzu" images, blue title) on the right. The contacts
// picker and the member list's discussion start make it alike; each adds
// `view` where it belongs. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/views/Button.h"
#include "relations/screens/contacts/SVSelectUserScrollView.h"

struct ChosenMembersBar {
  std::shared_ptr<ui::View> view;
  std::shared_ptr<SVSelectUserScrollView> strip;
  std::shared_ptr<ui::Button> commit;

  // `owner` is the target the confirm button's action is registered for.
  static ChosenMembersBar make(const std::shared_ptr<SelectScrollViewDelegate>& delegate, const std::string& title,
                               void* owner, std::function<void()> onCommit);
};
