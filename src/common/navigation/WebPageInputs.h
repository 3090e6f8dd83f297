#pragma once

// WebPageInputs: what an opener hands to a web page it makes by class name
// through rt::ClassRegistry: the page's address and the title its bar shows.
// The homework-notice page ("SVWorkNoticWebViewController", opened by the
// notice bubble) and a public account's menu page ("SVMenuWebViewController",
// opened by a "view" item of the account's menu) derive from it. Main thread
// only.

#include <string>

#include "platform/ui/controllers/ScreenName.h"

class WebPageInputs {
 public:
  static constexpr const char* kNoticePage = "SVWorkNoticWebViewController";
  static constexpr const char* kMenuPage = "SVMenuWebViewController";
  static inline const ui::ScreenName<WebPageInputs> kNoticeScreen{kNoticePage};
  static inline const ui::ScreenName<WebPageInputs> kMenuScreen{kMenuPage};

  virtual ~WebPageInputs() = default;

  std::string pageURL;
  std::string pageTitle;
};
