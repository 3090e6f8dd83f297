#pragma once

// SVURContactSectionView: the grey header of one letter (or titled) section
// of a contact list: one title label at x 12. Made with
// ui::View::make<SVURContactSectionView>(frame); main thread only.

#include <memory>
#include <string>

#include "platform/ui/views/Label.h"

class SVURContactSectionView : public ui::View {
 public:
  std::string className() const override { return "SVURContactSectionView"; }
  void initWithFrame(const ui::Rect& frame) override;

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

 private:
  std::string title_;
  std::shared_ptr<ui::Label> titleLabel_;
};
