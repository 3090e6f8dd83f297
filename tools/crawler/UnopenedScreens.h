#pragma once

// UnopenedScreens: the table of screens no crawl can visit
// (unopened-screens.table beside the crawler), one entry a line:
//
//   <screen class> | <a or c> | <why>
//
// The reason: (a) the screen's documented behaviour is that nothing opens it;
// (c) a fault, to mend: the way a person opens it is not built yet (`why`
// names what makes it reachable). Blank lines and lines starting with '#'
// are comments.
//
// coverageFaults() compares the census of the screens (ScreenCensus) with the
// classes the crawls saw: each census screen neither seen nor in the table is
// a fault, and so is each entry naming a class outside the census or one that
// a crawl saw (the entry is stale). A plain value.

#include <set>
#include <string>
#include <vector>

#include "platform/runtime/core/Status.h"

namespace crawl {

struct UnopenedScreen {
  std::string screen;
  char reason = 'c';
  std::string why;
  int line = 0;
};

class UnopenedScreens {
 public:
  static rt::Result<UnopenedScreens> read(const std::string& path);
  static rt::Result<UnopenedScreens> parse(const std::string& text);

  const std::vector<UnopenedScreen>& entries() const { return entries_; }

 private:
  std::vector<UnopenedScreen> entries_;
};

// The faults, one line each, in census order then table order; none when
// every screen is seen or stands in the table.
std::vector<std::string> coverageFaults(const std::set<std::string>& census, const std::set<std::string>& seen,
                                        const UnopenedScreens& table);

}  // namespace crawl
