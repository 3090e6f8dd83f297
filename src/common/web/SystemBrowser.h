#pragma once

// SystemBrowser: where an address goes when a screen opens it outside the
// application ("使用safari"). The opener is installed by the program (the
// desktop window hands it to the desktop's browser); every address opened is
// also kept, newest last, so the terminal driver and tests can see it.
// Process-wide, reset between tests; main thread.

#include <functional>
#include <string>
#include <vector>

class SystemBrowser {
 public:
  using Opener = std::function<void(const std::string& url)>;
  static void installOpener(Opener opener);
  // False for an empty address.
  static bool openURL(const std::string& url);
  static std::vector<std::string> openedURLs();
};
