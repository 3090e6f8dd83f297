// kelpa_crawl_coverage: whether the crawls visited every screen the client
// can make. Reads the census of the screens from the sources (ScreenCensus:
// the screen classes of <sources>/src, with <sources>/platform read for
// their bases), the classes each crawl saw (screens.txt in its atlas folder)
// and the table of screens nothing opens (UnopenedScreens), and prints each
// screen that is neither visited nor in the table, and each stale entry.
//
//   kelpa_crawl_coverage --sources DIR --table FILE ATLAS_FOLDER...
//
// The exit code is 0 when there is no such fault, 1 when there is, 2 when
// something could not be read.

#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "tools/crawler/ScreenCensus.h"
#include "tools/crawler/UnopenedScreens.h"

namespace {

int usage(const std::string& why) {
  std::cerr << "kelpa_crawl_coverage: " << why << "\n"
            << "usage: kelpa_crawl_coverage --sources DIR --table FILE ATLAS_FOLDER...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path sources;
  std::string tablePath;
  std::vector<std::filesystem::path> atlases;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--sources" && i + 1 < argc) {
      sources = argv[++i];
    } else if (arg == "--table" && i + 1 < argc) {
      tablePath = argv[++i];
    } else if (arg.starts_with("--")) {
      return usage("unknown option " + arg);
    } else {
      atlases.emplace_back(arg);
    }
  }
  if (sources.empty() || tablePath.empty() || atlases.empty())
    return usage("--sources, --table and at least one atlas folder are needed");

  auto census = crawl::ScreenCensus::read({sources / "src"}, {sources / "platform"});
  if (!census.ok()) return usage(census.status().message());
  auto table = crawl::UnopenedScreens::read(tablePath);
  if (!table.ok()) return usage(table.status().message());
  std::set<std::string> seen;
  for (const auto& atlas : atlases) {
    std::ifstream in(atlas / "screens.txt");
    if (!in) return usage("cannot read " + (atlas / "screens.txt").string() + ": did that crawl run?");
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) seen.insert(line);
    }
  }
  const auto screens = census->screens();
  const auto faults = crawl::coverageFaults(screens, seen, *table);
  std::size_t visited = 0;
  for (const auto& screen : screens) visited += seen.count(screen);
  std::cout << screens.size() << " screens the client makes: " << visited << " visited by " << atlases.size()
            << " crawls, " << table->entries().size() << " in the table of unopened screens\n";
  for (const auto& fault : faults) std::cout << "FAULT: " << fault << "\n";
  return faults.empty() ? 0 : 1;
}
