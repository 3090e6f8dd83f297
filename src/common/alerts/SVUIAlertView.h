#pragma once

// SVUIAlertView: the application's alert, a platform alert that carries a
// `userData` value (any object, or nothing) and a free integer `indexs` so that a delegate answering
// several questions can tell them apart by tag and user data.
//
// Held by std::shared_ptr (a shown alert is kept alive by the platform until
// dismissed); the delegate weakly. Main thread only.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/modal/AlertView.h"

class SVUIAlertView : public ui::AlertView {
 public:
  static std::shared_ptr<SVUIAlertView> create(const std::string& title, const std::string& message,
                                               const std::shared_ptr<ui::AlertViewDelegate>& delegate,
                                               const std::string& cancelButtonTitle,
                                               const std::vector<std::string>& otherButtonTitles = {});
  std::string className() const override { return "SVUIAlertView"; }

  // Empty when none was given.
  const std::any& userData() const { return userData_; }
  void setUserData(std::any userData) { userData_ = std::move(userData); }
  int indexs() const { return indexs_; }
  void setIndexs(int indexs) { indexs_ = indexs; }

 private:
  std::any userData_;
  int indexs_ = 0;
};
