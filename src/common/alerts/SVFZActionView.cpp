/*
 * Completes a sheet made by showWithTitle and passes its taps to the block. The two carried values
 * are copied in and out under one mutex, so a caller works on its own copy after the lock is
 * released.
 */
#include "common/alerts/SVFZActionView.h"

SVFZActionView::~SVFZActionView() {
  std::lock_guard<std::mutex> guard(mutex_);
  obj_.reset();
}

void SVFZActionView::setUp(CompleteBlock block, bool lastIsCancel, const std::vector<std::string>& otherButtonTitles,
                           const std::shared_ptr<ui::View>& view) {
  for (const auto& title : otherButtonTitles) addButtonWithTitle(title);
  // Here the sheet has only these buttons, so list positions equal button indexes: of three, index
  // 2 becomes cancel. An empty list would give -1 and is left out.
  if (lastIsCancel && !otherButtonTitles.empty())
    setCancelButtonIndex(static_cast<long>(otherButtonTitles.size()) - 1);
  setDelegate(std::dynamic_pointer_cast<ui::ActionSheetDelegate>(shared_from_this()));
  // The block is stored before the sheet is shown, so the first tap finds it.
  completeBlock_ = std::move(block);
  showInView(view);
}

void SVFZActionView::actionSheetClickedButtonAtIndex(ui::ActionSheet& /*sheet*/, long buttonIndex) {
  if (completeBlock_) completeBlock_(buttonIndex);
}

std::any SVFZActionView::obj() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return obj_;
}

void SVFZActionView::setObj(std::any value) {
  std::lock_guard<std::mutex> guard(mutex_);
  obj_ = std::move(value);
}

std::any SVFZActionView::secObj() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return secObj_;
}

void SVFZActionView::setSecObj(std::any value) {
  std::lock_guard<std::mutex> guard(mutex_);
  secObj_ = std::move(value);
}
