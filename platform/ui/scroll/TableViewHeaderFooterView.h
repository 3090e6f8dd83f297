#pragma once

// TableViewHeaderFooterView: a section header or footer of a table view, with
// a content view and a text label. Tables make one for every section title
// the data source gives when the delegate supplies no view of its own:
// plain tables on a light grey band (RGB 247,247,247) in bold system 14,
// grouped tables in system 14 grey (RGB 109,109,114) on the table's
// background; the text starts 15 points in, vertically centred (grouped
// headers keep it at the bottom, 7 points up). Screens may register their
// own subclasses by reuse identifier.
//
// Created with make<T>(reuseIdentifier) (initWithReuseIdentifier); owned by
// the table while shown or queued. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/views/View.h"

namespace ui {

class Label;

class TableViewHeaderFooterView : public View {
 public:
  enum class Look { PlainHeader, GroupedHeader, GroupedFooter };

  template <typename T = TableViewHeaderFooterView>
  static std::shared_ptr<T> make(const std::string& reuseIdentifier) {
    auto view = std::make_shared<T>();
    view->initWithReuseIdentifier(reuseIdentifier);
    return view;
  }
  void initWithFrame(const Rect& frame) override;
  virtual void initWithReuseIdentifier(const std::string& reuseIdentifier);
  std::string className() const override { return "TableViewHeaderFooterView"; }

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  virtual void prepareForReuse() {}
  const std::shared_ptr<View>& contentView() const { return contentView_; }
  const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(const std::shared_ptr<View>& view);

  // Fonts, colours and text placement of the table style.
  void applyLook(Look look);

  void layoutSubviews() override;

 private:
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<View> backgroundView_;
  Look look_ = Look::PlainHeader;
};

}  // namespace ui
