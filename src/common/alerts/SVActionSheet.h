#pragma once

// SVActionSheet: the application's action sheet, a platform sheet that carries
// a `userData` value (any object, or nothing) for its delegate.
//
// Held by std::shared_ptr (a shown sheet is kept alive by the platform until
// dismissed); the delegate weakly. Main thread only.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/modal/ActionSheet.h"

class SVActionSheet : public ui::ActionSheet {
 public:
  static std::shared_ptr<SVActionSheet> create(const std::string& title,
                                               const std::shared_ptr<ui::ActionSheetDelegate>& delegate,
                                               const std::string& cancelButtonTitle,
                                               const std::string& destructiveButtonTitle,
                                               const std::vector<std::string>& otherButtonTitles = {});
  std::string className() const override { return "SVActionSheet"; }

  // Empty when none was given.
  const std::any& userData() const { return userData_; }
  void setUserData(std::any userData) { userData_ = std::move(userData); }

 private:
  std::any userData_;
};
