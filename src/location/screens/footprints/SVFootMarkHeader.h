#pragma once

// SVFootMarkHeader: the band over a child's footprints: the child's head, the
// day shown (year, month and day labels) and the arrow that asks the delegate
// for the date picker. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/views/ImageView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class listDateDelegate {
 public:
  virtual ~listDateDelegate() = default;
  virtual void showDatePicker() {}
};

class SVFootMarkHeader : public ui::ImageView {
 public:
  static constexpr double kHeight = 70;

  static std::shared_ptr<SVFootMarkHeader> create(const ui::Rect& frame);
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVFootMarkHeader"; }

  // Shows the child (avatar and name, or the id when unknown).
  void setUserId(const std::string& userId);
  const std::string& userId() const { return userId_; }
  void setDelegate(std::weak_ptr<listDateDelegate> delegate) { delegate_ = std::move(delegate); }
  void clickArrow();

  const std::shared_ptr<ui::ImageView>& headPhoto() const { return headPhoto_; }
  const std::shared_ptr<ui::Label>& year() const { return year_; }
  const std::shared_ptr<ui::Label>& moth() const { return moth_; }
  const std::shared_ptr<ui::Label>& date() const { return date_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return name_; }
  const std::shared_ptr<ui::Button>& arrow() const { return arrow_; }

 private:
  std::string userId_;
  std::weak_ptr<listDateDelegate> delegate_;
  std::shared_ptr<ui::ImageView> headPhoto_;
  std::shared_ptr<ui::Label> year_, moth_, date_, name_;
  std::shared_ptr<ui::Button> arrow_;
};
