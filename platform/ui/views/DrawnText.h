#pragma once

// DrawnText: a view that draws text of its own (not through a label) says
// what a person reads on it, so the terminal driver lists and finds the view
// by that text (a chat bubble's message, for one).

#include <string>

namespace ui {

class DrawnText {
 public:
  virtual ~DrawnText() = default;
  virtual std::string shownText() const = 0;
};

}  // namespace ui
