#pragma once

// AreaWheelView: the three-column wheel of the area picker. Each column shows
// its rows as labels (78 x 30, centred, bold 17) in a strip that is scrolled so
// that the selected row sits on the selection line in the middle of the
// wheel. The rows come from the data source; spinning a column (spinTo, or a
// swipe up or down over it, one row per swipe) selects the row and tells the
// delegate; selectRow from code tells nobody.
//
// Made with View::make<AreaWheelView>(frame); owned by its superview; the
// data source and delegate are held weakly. Main thread only.

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/views/View.h"

namespace ui {
class Label;
}

class AreaWheelDataSource {
 public:
  virtual ~AreaWheelDataSource() = default;
  virtual int numberOfComponents() = 0;
  virtual int numberOfRowsInComponent(int component) = 0;
  // The row's text; nothing for a row without a label.
  virtual std::optional<std::string> titleForRow(int row, int component) = 0;
  virtual void didSelectRow(int row, int component) = 0;
};

class AreaWheelView : public ui::View {
 public:
  static constexpr double kRowHeight = 30;
  static constexpr double kColumnWidth = 78;

  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "AreaWheelView"; }

  void setDataSource(const std::shared_ptr<AreaWheelDataSource>& source);
  void reloadAllComponents();
  void reloadComponent(int component);
  int selectedRowInComponent(int component) const;
  void selectRow(int row, int component, bool animated);
  // The user turns a column to a row.
  void spinTo(int row, int component);
  // The labels of a column, top to bottom.
  std::vector<std::shared_ptr<ui::Label>> labelsOfComponent(int component) const;
  bool showsSelectionIndicator() const { return true; }

  void touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
  void touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;

 private:
  void layoutColumn(int component);
  double columnX(int component) const;

  std::weak_ptr<AreaWheelDataSource> dataSource_;
  std::vector<std::shared_ptr<ui::View>> columns_;
  std::vector<int> selected_;
  ui::Point touchStart_{};
};
