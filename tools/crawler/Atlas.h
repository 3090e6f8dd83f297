#pragma once

// The atlas of a crawl: one HTML page (atlas.html in the atlas folder) with a
// summary (role, screens, actions, faults, table entries met) and, per screen,
// its picture, its route from the tab, its flaws and every action with what it
// did, faults marked and the table entries that let one pass named; an action
// that opened a screen links to it, one that laid a page over its screen to
// the page's picture. Pictures are referred to by their paths
// relative to the page. Beside it, screens.txt lists the class names of the
// controllers the crawl saw, one a line, sorted: each screen's and those
// shown with it.

#include <filesystem>
#include <string>

#include "platform/runtime/core/Status.h"
#include "tools/crawler/Crawler.h"

namespace crawl {

struct AtlasSummary {
  std::string role;
  std::string stoppedEarly;
};

// Writes <folder>/atlas.html and <folder>/screens.txt; the page's path, or
// the failure.
rt::Result<std::string> writeAtlas(const std::filesystem::path& folder, const AtlasSummary& summary,
                                   const Crawler& crawler, const KnownGaps& gaps);

}  // namespace crawl
