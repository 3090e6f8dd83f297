/*
 * Makes a sheet in two steps, the object first and then its titles and delegate. The sheet comes
 * back not yet shown and with userData empty, so the caller sets both before a tap can arrive.
 */
#include "common/alerts/SVActionSheet.h"

std::shared_ptr<SVActionSheet> SVActionSheet::create(const std::string& title,
                                                     const std::shared_ptr<ui::ActionSheetDelegate>& delegate,
                                                     const std::string& cancelButtonTitle,
                                                     const std::string& destructiveButtonTitle,
                                                     const std::vector<std::string>& otherButtonTitles) {
  auto sheet = std::make_shared<SVActionSheet>();
  sheet->initWithTitle(title, delegate, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles);
  return sheet;
}
