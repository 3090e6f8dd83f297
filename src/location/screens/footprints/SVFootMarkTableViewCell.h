#pragma once

// SVFootMarkTableViewCell: one stay of a child's footprints on a time line:
// the end of the stay at the top, its start at the foot, the address beside.
// `setStye` 1 draws the current stay (the first row), 0 any other; the
// subviews are built once per cell. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Label.h"

class SVFootMarkTableViewCell : public ui::TableViewCell {
 public:
  static constexpr double kHeight = 120;

  std::string className() const override { return "SVFootMarkTableViewCell"; }

  void setStye(int stye);
  int stye() const { return stye_; }
  int addressType() const { return addressType_; }
  void setAddressType(int type) { addressType_ = type; }

  const std::shared_ptr<ui::Label>& upTimeLabel() const { return upTimeLabel_; }
  const std::shared_ptr<ui::Label>& downTimeLabel() const { return downTimeLabel_; }
  const std::shared_ptr<ui::Label>& content() const { return content_; }

 private:
  int stye_ = -1;
  int addressType_ = 0;
  bool built_ = false;
  std::shared_ptr<ui::Label> upTimeLabel_, downTimeLabel_, content_;
};
