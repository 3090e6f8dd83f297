#pragma once

// ScreenCensus: the screen classes the client can make, read from its
// sources' class declarations, so that no list of screens is kept by hand.
//
// A screen class is one declared in the screen folders that derives, directly
// or through other classes (of any folder read), from ViewController. A class
// that other screen classes derive from counts only when the code makes it
// itself (make<X>(, make_shared<X>( or a register…<X>( helper); one nothing
// derives from counts in every case, made or not. Names are compared without
// their namespaces; comments and string literals are skipped.
//
// A plain reader: a file that cannot be read fails the census with its path.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/core/Status.h"

namespace crawl {

class ScreenCensus {
 public:
  // Reads the .h and .cpp files under `screenFolders` (whose screen classes
  // are listed) and under `baseFolders` (read for the classes between them
  // and ViewController only).
  static rt::Result<ScreenCensus> read(const std::vector<std::filesystem::path>& screenFolders,
                                       const std::vector<std::filesystem::path>& baseFolders);

  // One source text's part: its declarations and what it makes.
  void addSource(const std::string& text, bool listsScreens);

  // The screen classes, sorted.
  std::set<std::string> screens() const;

 private:
  std::map<std::string, std::set<std::string>> bases_;  // class → its direct bases
  std::set<std::string> screenFolderClasses_;
  std::set<std::string> made_;
};

}  // namespace crawl
