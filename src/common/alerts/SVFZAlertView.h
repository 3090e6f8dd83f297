#pragma once

// SVFZAlertView: an alert that reports the tapped button's index to a
// completion block instead of a delegate (it is its own delegate). The cancel
// button, when given, is index 0; the other buttons follow in order.
//
// A shown alert is kept alive by the platform until dismissed; the block is
// called once per tap, on the main thread. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/modal/AlertView.h"

class SVFZAlertView : public ui::AlertView, public ui::AlertViewDelegate {
 public:
  using CompleteBlock = std::function<void(long buttonIndex)>;

  // Makes an alert of class T with the title, message and cancel button,
  // adds the other titles in order, stores the block and shows it.
  template <typename T = SVFZAlertView>
  static std::shared_ptr<T> showWithTitle(const std::string& title, const std::string& message,
                                          CompleteBlock completeBlock, const std::string& cancelButtonTitle,
                                          const std::vector<std::string>& otherButtonTitles = {}) {
    auto alert = std::make_shared<T>();
    alert->initWithTitle(title, message, nullptr, cancelButtonTitle, {});
    alert->setUp(std::move(completeBlock), otherButtonTitles);
    return alert;
  }
  std::string className() const override { return "SVFZAlertView"; }

  void setCompleteBlock(CompleteBlock block) { completeBlock_ = std::move(block); }
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

 private:
  void setUp(CompleteBlock block, const std::vector<std::string>& otherButtonTitles);

  CompleteBlock completeBlock_;
};
