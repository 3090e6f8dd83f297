#pragma once

// CPAppDelegate: the start of a standalone child-location application: a
// key window whose navigation root is the child-location home, with the
// position sent automatically. The location user stays the signed-in one;
// `userId` is this application's own fixed test user.
// No caller: the client starts with its shell's delegate; kept for a build
// of the child location alone. Main thread only.

#include <memory>

namespace ui {
class Window;
}

class CPAppDelegate {
 public:
  static constexpr int kTestUserId = 100200;

  // Builds and shows the window; true.
  bool applicationDidFinishLaunching();
  void configureAPIKey();

  const std::shared_ptr<ui::Window>& window() const { return window_; }
  int userId() const { return userId_; }
  int chirldId() const { return chirldId_; }

 private:
  std::shared_ptr<ui::Window> window_;
  int userId_ = 0;
  int chirldId_ = 0;
};
