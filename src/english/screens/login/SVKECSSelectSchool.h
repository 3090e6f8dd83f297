#pragma once

// SVKECSSelectSchool: the schools of the city chosen on SVKECSSelectArea,
// with a search by name (trimmed, case-sensitive, in reply order). Choosing
// a school hands it to the login screen below in the navigation stack
// (SVKECSLoginViewController::chooseSchool) and pops back to it; with no
// login in the stack the tap does nothing. "申请开通" opens the apply page.
//
// Made with ui::ViewController::make<SVKECSSelectSchool>(); the city screen
// sets `area`, `schoolLs` and `previewController` before pushing it. Main
// thread only.

#include <memory>
#include <string>

#include "english/screens/shell/EnglishService.h"
#include "platform/runtime/core/Json.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"

class SVKECSSelectSchool : public ui::ViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public ui::TextFieldDelegate {
 public:
  static constexpr const char* kNothingFound = "没有搜索到您的学校，请换个搜索词吧";

  std::string className() const override { return "SVKECSSelectSchool"; }
  void viewDidLoad() override;
  void click();
  void apply();
  // Shows the schools whose name holds the text (all for a blank text); with
  // `ended` and no match the footer offers the apply page.
  void search(const std::string& text, bool ended);

  std::string area;
  rt::Json schoolLs = rt::Json::array();
  std::weak_ptr<EnglishRowOwner> previewController;

  const rt::Json& schoolList() const { return schoolList_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::TextField>& searchField() const { return searchField_; }
  const std::shared_ptr<ui::Button>& applyButton() const { return applyButton_; }

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool textFieldShouldReturn(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;

 private:
  rt::Json schoolList_ = rt::Json::array();
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::TextField> searchField_;
  std::shared_ptr<ui::Button> applyButton_;
};
