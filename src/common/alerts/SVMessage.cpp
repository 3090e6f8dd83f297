/*
 * Builds alerts and sheets for callers that share one delegate among several questions. Each
 * shortcut sets the tag and user data before showing, so the delegate's callback can tell which
 * question was answered and on what.
 */
#include "common/alerts/SVMessage.h"

#include "foundation/helpers/NSStringExtension.h"
#include "platform/ui/views/View.h"

namespace {

// The one tag whose two-button alert puts "确定" in the cancel position.
constexpr int kConfirmFirstTag = 88889;

}  // namespace

std::shared_ptr<SVUIAlertView> SVMessage::showAlertViewWithTag(int tag, const std::string& title, std::any userData,
                                                               const std::string& message,
                                                               const std::shared_ptr<ui::AlertViewDelegate>& delegate) {
  auto alert = SVUIAlertView::create(title, message, delegate, "确定");
  alert->setUserData(std::move(userData));
  alert->setTag(tag);
  alert->show();
  return alert;
}

std::shared_ptr<SVUIAlertView> SVMessage::showDeviceSelectWithTag(int tag, const std::string& title,
                                                                  std::any userData, const std::string& messagee,
                                                                  const std::shared_ptr<ui::AlertViewDelegate>& delegate) {
  std::string cancel = NSStringExtension::_tr("取消");
  std::string other = NSStringExtension::_tr("确定");
  // Only the titles change places, not the positions, so the meaning of an index flips: for this
  // tag index 0 is "确定", for any other tag it is "取消". A delegate must check the tag before
  // reading the index.
  if (tag == kConfirmFirstTag) std::swap(cancel, other);
  auto alert = SVUIAlertView::create(title, messagee, delegate, cancel, {other});
  alert->setUserData(std::move(userData));
  alert->setTag(tag);
  alert->show();
  return alert;
}

void SVMessage::showDeviceWithTagNOLogin(int tag, const std::string& title, std::any userData,
                                         const std::shared_ptr<ui::View>& view,
                                         const std::shared_ptr<ui::ActionSheetDelegate>& delegate) {
  // The sheet is not returned, so the delegate's callback is where the caller gets to see it and
  // its user data again.
  auto sheet = SVActionSheet::create(title + "!", delegate, NSStringExtension::_tr("取消"),
                                     NSStringExtension::_tr("确定"));
  sheet->setTag(tag);
  sheet->setUserData(std::move(userData));
  sheet->showInView(view);
}
