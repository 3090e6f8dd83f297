#pragma once

// SVMDAddAppCell: one app of the app-centre list: icon, name and a round
// button that says whether the app is on the user's desk. Pressing the button
// asks the desk to add the app ("svAppCenterAddNewApp") or to take it off
// ("svhomeAndSchoolClickAppDeleteButton"), userInfo {"model": the entry}; the
// desk does the work and answers the list.
//
// Made with ui::TableViewCell::make<SVMDAddAppCell>(style, "Cell"); the list
// clears the content view and calls setModel() for every row. Main thread only.

#include <memory>
#include <string>

#include "apps/desk/People.h"
#include "apps/screens/appcentre/SVMDAddAppCellDelegate.h"
#include "platform/ui/scroll/TableViewCell.h"

class SVFZPhotoView;
namespace ui {
class Button;

class Label;
}  // namespace ui

class SVMDAddAppCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "Cell";
  static constexpr const char* kAddNewApp = "svAppCenterAddNewApp";
  static constexpr const char* kRemoveApp = "svhomeAndSchoolClickAppDeleteButton";
  static constexpr const char* kPlaceholderIcon = "appCenter_defaultIcon.png";
  static constexpr const char* kNotOnDeskImage = "dispose_normal@2x.png";
  static constexpr const char* kOnDeskImage = "dispose_push@2x.png";

  std::string className() const override { return "SVMDAddAppCell"; }

  // Builds the row in the content view and shows the entry's desk state.
  void setModel(const People& entry);
  void setIsExist(int isExist);
  void clickButton();

  const People& model() const { return model_; }
  const std::string& intro() const { return intro_; }
  int isExist() const { return isExist_; }
  const std::shared_ptr<SVFZPhotoView>& appIcon() const { return appIcon_; }
  const std::shared_ptr<ui::Label>& appName() const { return appName_; }
  const std::shared_ptr<ui::Button>& appButton() const { return appButton_; }

  std::weak_ptr<SVMDAddAppCellDelegate> delegate;

 private:
  People model_;
  std::string intro_;
  int isExist_ = 0;
  std::shared_ptr<SVFZPhotoView> appIcon_;
  std::shared_ptr<ui::Label> appName_;
  std::shared_ptr<ui::Button> appButton_;
};
