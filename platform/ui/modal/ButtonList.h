#pragma once

// ButtonList: the titled buttons of an alert or action sheet, numbered from 0
// in the order they were added. A plain value owned by its modal view; main
// thread only. An index out of range gives an empty title.

#include <string>
#include <vector>

namespace ui {

class ButtonList {
 public:
  // Answers the new button's index.
  long add(const std::string& title);
  std::string titleAt(long index) const;
  long count() const { return static_cast<long>(titles_.size()); }
  bool contains(long index) const { return index >= 0 && index < count(); }
  // The index of the first button with this title, or -1.
  long indexOf(const std::string& title) const;
  const std::vector<std::string>& titles() const { return titles_; }
  // " buttons=['a', 'b']" for descriptions.
  std::string describe() const;

 private:
  std::vector<std::string> titles_;
};

}  // namespace ui
