/*
 * Makes an alert in two steps, construction under a shared_ptr and then the inherited
 * initWithTitle; user data starts empty and indexs at 0 until the caller sets them.
 */
#include "common/alerts/SVUIAlertView.h"

std::shared_ptr<SVUIAlertView> SVUIAlertView::create(const std::string& title, const std::string& message,
                                                     const std::shared_ptr<ui::AlertViewDelegate>& delegate,
                                                     const std::string& cancelButtonTitle,
                                                     const std::vector<std::string>& otherButtonTitles) {
  auto alert = std::make_shared<SVUIAlertView>();
  alert->initWithTitle(title, message, delegate, cancelButtonTitle, otherButtonTitles);
  return alert;
}
