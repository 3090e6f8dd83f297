#pragma once

// SVFZActionView: an action sheet that reports the tapped button's index to a
// completion block (it is its own delegate) and carries two values for its
// caller (`obj`, `secObj`; guarded by a mutex). The destructive button, when
// given, is index 0 and the cancel button follows it; the other buttons come
// after them in order. With neither a cancel nor a destructive title the
// last other button becomes the cancel button.
//
// A shown sheet is kept alive by the platform until dismissed. Main thread
// only, apart from obj and secObj.

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/modal/ActionSheet.h"

class SVFZActionView : public ui::ActionSheet, public ui::ActionSheetDelegate {
 public:
  using CompleteBlock = std::function<void(long buttonIndex)>;

  // Makes a sheet of class T, stores the block and shows it in `view`.
  template <typename T = SVFZActionView>
  static std::shared_ptr<T> showWithTitle(const std::string& title, const std::shared_ptr<ui::View>& view,
                                          CompleteBlock completeBlock, const std::string& cancelButtonTitle,
                                          const std::string& destructiveButtonTitle,
                                          const std::vector<std::string>& otherButtonTitles = {}) {
    auto sheet = std::make_shared<T>();
    sheet->initWithTitle(title, nullptr, cancelButtonTitle, destructiveButtonTitle, {});
    sheet->setUp(std::move(completeBlock), cancelButtonTitle.empty() && destructiveButtonTitle.empty(),
                 otherButtonTitles, view);
    return sheet;
  }
  ~SVFZActionView() override;
  std::string className() const override { return "SVFZActionView"; }

  void setCompleteBlock(CompleteBlock block) { completeBlock_ = std::move(block); }
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) override;

  std::any obj() const;
  void setObj(std::any value);
  std::any secObj() const;
  void setSecObj(std::any value);

 private:
  void setUp(CompleteBlock block, bool lastIsCancel, const std::vector<std::string>& otherButtonTitles,
             const std::shared_ptr<ui::View>& view);

  CompleteBlock completeBlock_;
  mutable std::mutex mutex_;  // guards obj_ and secObj_
  std::any obj_;
  std::any secObj_;
};
