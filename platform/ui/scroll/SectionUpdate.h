#pragma once

// SectionUpdate: one batch of changes to a sectioned list (a table's rows, a
// collection's items), checked against the counts the data source gives
// before and after, and turned into a map from old index paths to new ones.
//
// Index rules are the platform's: deletions, reloads and move sources name
// old positions; insertions and move destinations name new positions. A
// reloaded row or section keeps its place but gets a new cell. A change that
// does not add up (the data source's counts differ from what the changes
// imply, an index out of range, a row both deleted and reloaded) is an error
// Status whose message says which section and which figures.
//
// A plain value owned by the table or collection that collects the batch;
// main thread only like its owner.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/core/Status.h"
#include "platform/ui/scroll/IndexPath.h"

namespace ui {

// Old positions to new ones, made by SectionUpdate::resolve.
class SectionMapping {
 public:
  // The new index of an old section; nothing when it was deleted.
  std::optional<int> newSection(int oldSection) const;
  // The new place of an old row; nothing when it was deleted or reloaded (its
  // cell must go) or its section was deleted or reloaded.
  std::optional<IndexPath> newIndexPath(const IndexPath& old) const;
  // The new places of those of `paths` that stay.
  std::set<IndexPath> newIndexPaths(const std::set<IndexPath>& paths) const;

 private:
  friend class SectionUpdate;
  std::vector<std::optional<int>> sectionMap_;  // by old section
  std::set<int> reloadedSections_;              // old indices
  std::map<int, std::set<int>> removedRows_;    // old section -> deleted or moved-out rows
  std::map<int, std::set<int>> reloadedRows_;   // old section -> reloaded rows
  std::map<int, std::set<int>> addedRows_;      // new section -> inserted or moved-in rows
  std::map<IndexPath, IndexPath> moves_;        // old -> new
};

class SectionUpdate {
 public:
  // `itemNoun` ("row", "item") and `domain` word the error messages.
  SectionUpdate(std::string itemNoun, std::string domain);

  void insertSections(const IndexSet& sections);
  void deleteSections(const IndexSet& sections);
  void reloadSections(const IndexSet& sections);
  void insertRows(const std::vector<IndexPath>& paths);
  void deleteRows(const std::vector<IndexPath>& paths);
  void reloadRows(const std::vector<IndexPath>& paths);
  void moveRow(const IndexPath& from, const IndexPath& to);

  bool isEmpty() const;
  void clear();

  // Checks the batch against the rows per section before (`before`) and after
  // (`after`) the change and answers the old-to-new map.
  rt::Result<SectionMapping> resolve(const std::vector<int>& before,
                                     const std::vector<int>& after) const;

 private:
  rt::Status error(const std::string& message) const;
  rt::Status checkSections(int oldCount, int newCount) const;
  rt::Status checkRows(const std::vector<int>& before, const std::vector<int>& after,
                       const SectionMapping& mapping) const;

  std::string noun_;
  std::string domain_;
  IndexSet insertedSections_;
  IndexSet deletedSections_;
  IndexSet reloadedSections_;
  std::vector<IndexPath> insertedRows_;
  std::vector<IndexPath> deletedRows_;
  std::vector<IndexPath> reloadedRows_;
  std::vector<std::pair<IndexPath, IndexPath>> movedRows_;
};

}  // namespace ui
