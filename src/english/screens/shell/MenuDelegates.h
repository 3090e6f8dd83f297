#pragma once

// The links between the module's containers, their side menus and their
// content screens: a content screen asks its container to slide it aside
// (ShowMenuDelegate), a side menu reports the row chosen (MenuDelegate).
// Main thread only.

#include <memory>

class ShowMenuDelegate {
 public:
  virtual ~ShowMenuDelegate() = default;
  // true: slide the screen in front aside to show the menu; false: back.
  virtual void showMenu(bool show) = 0;
};

class MenuDelegate {
 public:
  virtual ~MenuDelegate() = default;
  virtual void selectMenu(int /*row*/) {}
};

// What a container needs of each content screen it slides.
class EnglishContentScreen {
 public:
  virtual ~EnglishContentScreen() = default;
  virtual void setMenuDelegate(std::weak_ptr<ShowMenuDelegate> delegate) = 0;
  // true while the screen is in place (menu hidden).
  virtual bool flag() const = 0;
  virtual void setFlag(bool inPlace) = 0;
};
