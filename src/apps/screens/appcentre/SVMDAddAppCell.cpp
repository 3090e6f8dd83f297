/*
 * Builds an app's row from a catalogue entry and turns presses of its button into notifications.
 * setModel() keeps the entry, creates the subviews, then reads the stored desk state and passes it
 * to setIsExist(), which picks the button image. clickButton() chooses the notification from that
 * same state and leaves it unchanged, so the row shows a new state only after setIsExist() or
 * setModel() is called again.
 */
#include "apps/screens/appcentre/SVMDAddAppCell.h"

#include "apps/desk/SVMainApps.h"
#include "common/photo/SVFZPhotoView.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"

void SVMDAddAppCell::setModel(const People& entry) {
  model_ = entry;
  intro_ = entry.intro;

  auto icon = ui::View::make<SVFZPhotoView>(ui::RectMake(64, 4.5, 44, 44));
  icon->layer().setCornerRadius(2);
  icon->setClipsToBounds(true);
  icon->setImage(ui::Image::named(kPlaceholderIcon), false);
  if (!entry.icon.empty()) icon->setImageURLForURL(rt::percentEscape(entry.icon, rt::kUrlLegalCharacters));
  appIcon_ = icon;
  contentView()->addSubview(appIcon_);

  appName_ = ui::Label::create(ui::RectMake(124, 4.5, 190, 21));
  appName_->setBackgroundColor(ui::Color::clear());
  appName_->setText(entry.appName);
  contentView()->addSubview(appName_);

  appButton_ = ui::Button::buttonWithType(ui::ButtonType::System);
  appButton_->setFrame(ui::RectMake(20, 16, 22, 22));
  appButton_->layer().setCornerRadius(10);
  appButton_->setClipsToBounds(true);
  appButton_->setBackgroundImage(ui::Image::named(kNotOnDeskImage), ui::ControlStateNormal);
  // The cell owns the button, so a strong pointer in the button's handler would form a cycle and
  // keep the cell alive.
  std::weak_ptr<SVMDAddAppCell> weak = std::static_pointer_cast<SVMDAddAppCell>(shared_from_this());
  appButton_->addTarget(this, [weak](ui::Control&) {
    if (auto alive = weak.lock()) alive->clickButton();
  }, ui::ControlEventTouchUpInside);
  contentView()->addSubview(appButton_);

  // Catalogue entries are looked up as catalogue entries: an app that is on
  // the desk only as a school app can still be added.
  int exists = 0;
  // Without rows the state stays 0; with several, the last row's status wins, so statuses 1 then 0
  // give 0.
  if (auto rows = SVMainApps::DbObject()->isappExistOfappId(entry.appId, entry.AppFrom)) {
    for (const auto& row : *rows) exists = row->status;
  }
  // Comes after the button is built, since setIsExist() changes the image of appButton_.
  setIsExist(exists);
}

void SVMDAddAppCell::setIsExist(int isExist) {
  isExist_ = isExist;
  if (appButton_) {
    appButton_->setBackgroundImage(ui::Image::named(isExist == 1 ? kOnDeskImage : kNotOnDeskImage),
                                   ui::ControlStateNormal);
  }
}

void SVMDAddAppCell::clickButton() {
  rt::NotificationCenter::defaultCenter().postNotificationName(isExist_ == 0 ? kAddNewApp : kRemoveApp, nullptr,
                                                               {{"model", model_.toDictionary()}});
}
