#pragma once

// SVCSWarning: "消息详情": one location message: who sent it and when, the
// map picture of the position (from the location engine, asked off the main
// thread) with its address once found, a button that calls the sender and
// one that opens the position on the place page.
//
// Made with ui::ViewController::make (also by class name); owned by its
// navigation controller. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "location/navigation/ChildLocationScreenInputs.h"

class SVMapSearchManager;
class SVWarningTip;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class SVCSWarning : public SVUIViewController, public WarningDetailInputs {
 public:
  std::string className() const override { return "SVCSWarning"; }
  void viewDidLoad() override;

  void creatAddressLabel(SVMapSearchManager& manager);
  void callUser();
  void scanLocation();
  void backTo();

  const std::shared_ptr<SVWarningTip>& tip() const { return tip_; }
  const std::shared_ptr<ui::Button>& call() const { return call_; }
  const std::shared_ptr<ui::Button>& scanLocationButton() const { return scanLocation_; }
  const std::shared_ptr<ui::ImageView>& mapImageView() const { return mapImageView_; }
  const std::shared_ptr<ui::Label>& addressLabel() const { return addressLabel_; }
  const std::optional<std::string>& addressString() const { return addressString_; }

 private:
  std::string senderName() const;

  std::shared_ptr<SVWarningTip> tip_;
  std::shared_ptr<ui::Button> call_, scanLocation_;
  std::shared_ptr<ui::ImageView> mapImageView_;
  std::shared_ptr<ui::Label> addressLabel_;
  std::shared_ptr<SVMapSearchManager> mager_;
  std::optional<std::string> addressString_;
};
