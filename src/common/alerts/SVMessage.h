#pragma once

// SVMessage: one-call shortcuts that build, tag and show an alert or an action
// sheet carrying a user-data value. The delegate tells the questions apart by
// tag and userData in its button callback; button index 0 is always the
// cancel button.
//
// Stateless; main thread only. A nil delegate is allowed: the alert still
// shows and closes on its button.

#include <any>
#include <memory>
#include <string>

#include "common/alerts/SVActionSheet.h"
#include "common/alerts/SVUIAlertView.h"

namespace ui {
class View;
}

class SVMessage {
 public:
  // One button "确定" (the cancel button); shown and returned.
  static std::shared_ptr<SVUIAlertView> showAlertViewWithTag(int tag, const std::string& title, std::any userData,
                                                             const std::string& message,
                                                             const std::shared_ptr<ui::AlertViewDelegate>& delegate);
  // Two localised buttons: cancel "取消" and other "确定", swapped for tag
  // 88889 (cancel "确定", other "取消"); shown and returned.
  static std::shared_ptr<SVUIAlertView> showDeviceSelectWithTag(int tag, const std::string& title, std::any userData,
                                                                const std::string& messagee,
                                                                const std::shared_ptr<ui::AlertViewDelegate>& delegate);
  // An action sheet titled "<title>!" with cancel "取消" and destructive
  // "确定" (localised), shown in `view`.
  static void showDeviceWithTagNOLogin(int tag, const std::string& title, std::any userData,
                                       const std::shared_ptr<ui::View>& view,
                                       const std::shared_ptr<ui::ActionSheetDelegate>& delegate);
};
