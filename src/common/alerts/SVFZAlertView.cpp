/*
 * Completes an alert made by showWithTitle: buttons, delegate and block are all in place before
 * show(), and a tap without a block does nothing.
 */
#include "common/alerts/SVFZAlertView.h"

void SVFZAlertView::setUp(CompleteBlock block, const std::vector<std::string>& otherButtonTitles) {
  for (const auto& title : otherButtonTitles) addButtonWithTitle(title);
  setDelegate(std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()));
  completeBlock_ = std::move(block);
  show();
}

void SVFZAlertView::alertViewClickedButtonAtIndex(ui::AlertView& /*alert*/, long buttonIndex) {
  if (completeBlock_) completeBlock_(buttonIndex);
}
