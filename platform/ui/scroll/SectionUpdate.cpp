/*
 * Collects insertions, deletions, reloads and moves, then resolves them in one go against the
 * section and row counts from before and after. Resolving checks the section indices and totals
 * first, because the old-to-new section map built next relies on them, and the row checks in turn
 * read that map. Only a batch that passes all of this hands out a mapping; otherwise the first
 * failure comes back as an error status. The mapping then answers where an old section or row now
 * sits by counting survivors around the removed and added positions. Resolving leaves the batch as
 * it was, so it has to be cleared before the next one is collected.
 */
#include "platform/ui/scroll/SectionUpdate.h"


namespace ui {

namespace {

std::string format(std::initializer_list<std::string> parts) {
  std::string out;
  for (const auto& p : parts) out += p;
  return out;
}

std::string str(long v) { return std::to_string(v); }

}  // namespace

// --- SectionMapping -------------------------------------------------------------

std::optional<int> SectionMapping::newSection(int oldSection) const {
  // An index outside the old sections gets the same empty answer as a deleted section.
  if (oldSection < 0 || oldSection >= static_cast<int>(sectionMap_.size())) return std::nullopt;
  return sectionMap_[oldSection];
}

std::optional<IndexPath> SectionMapping::newIndexPath(const IndexPath& old) const {
  const auto section = newSection(old.section);
  // A reloaded section still has a new index, but its rows have none, so the two cases are tested
  // separately.
  if (!section || reloadedSections_.count(old.section)) return std::nullopt;
  // Moves are looked up before the removed rows: resolve also lists each move's source as removed,
  // so testing that first would lose the destination.
  if (auto move = moves_.find(old); move != moves_.end()) return move->second;
  // Static, so the reference the lambda hands back for a section without changes stays valid.
  static const std::set<int> none;
  auto rowsOf = [](const std::map<int, std::set<int>>& map, int key) -> const std::set<int>& {
    auto it = map.find(key);
    return it == map.end() ? none : it->second;
  };
  const auto& removed = rowsOf(removedRows_, old.section);
  if (removed.count(old.row) || rowsOf(reloadedRows_, old.section).count(old.row)) return std::nullopt;
  // Rank among the rows that stay, then the rank-th new row not taken by an insertion.
  int rank = old.row;
  // The set is in ascending order, so the count can stop at the first removed row that is not
  // above this one.
  for (int r : removed) {
    if (r >= old.row) break;
    --rank;
  }
  const auto& added = rowsOf(addedRows_, *section);
  // Example: with old row 1 removed and new row 0 added, old row 2 has rank 1. New row 0 is
  // skipped as taken, row 1 uses up the rank, and the answer is row 2.
  int row = 0;
  for (;; ++row) {
    if (added.count(row)) continue;
    if (rank == 0) break;
    --rank;
  }
  return IndexPath{*section, row};
}

// Paths without a new place are dropped, so the result can be smaller than the input.
std::set<IndexPath> SectionMapping::newIndexPaths(const std::set<IndexPath>& paths) const {
  std::set<IndexPath> moved;
  for (const auto& path : paths)
    if (auto now = newIndexPath(path)) moved.insert(*now);
  return moved;
}

// --- SectionUpdate --------------------------------------------------------------

SectionUpdate::SectionUpdate(std::string itemNoun, std::string domain)
    : noun_(std::move(itemNoun)), domain_(std::move(domain)) {}

void SectionUpdate::insertSections(const IndexSet& sections) {
  insertedSections_.insert(sections.begin(), sections.end());
}
void SectionUpdate::deleteSections(const IndexSet& sections) {
  deletedSections_.insert(sections.begin(), sections.end());
}
void SectionUpdate::reloadSections(const IndexSet& sections) {
  reloadedSections_.insert(sections.begin(), sections.end());
}
// The row lists keep repeats as given; resolve copies them into sets, so a row inserted, deleted
// or reloaded twice counts once.
void SectionUpdate::insertRows(const std::vector<IndexPath>& paths) {
  insertedRows_.insert(insertedRows_.end(), paths.begin(), paths.end());
}
void SectionUpdate::deleteRows(const std::vector<IndexPath>& paths) {
  deletedRows_.insert(deletedRows_.end(), paths.begin(), paths.end());
}
void SectionUpdate::reloadRows(const std::vector<IndexPath>& paths) {
  reloadedRows_.insert(reloadedRows_.end(), paths.begin(), paths.end());
}
void SectionUpdate::moveRow(const IndexPath& from, const IndexPath& to) {
  movedRows_.emplace_back(from, to);
}

bool SectionUpdate::isEmpty() const {
  return insertedSections_.empty() && deletedSections_.empty() && reloadedSections_.empty() &&
         insertedRows_.empty() && deletedRows_.empty() && reloadedRows_.empty() &&
         movedRows_.empty();
}

// The noun and domain are carried over, so later errors keep their wording.
void SectionUpdate::clear() { *this = SectionUpdate(noun_, domain_); }

rt::Status SectionUpdate::error(const std::string& message) const {
  return rt::Status::Error(domain_, 1, "Invalid update: " + message);
}

// The section check must come first: with the totals in agreement, each surviving section gets a
// new index below newCount, which lets checkRows index `after` through the map.
rt::Result<SectionMapping> SectionUpdate::resolve(const std::vector<int>& before,
                                                  const std::vector<int>& after) const {
  const int oldCount = static_cast<int>(before.size());
  const int newCount = static_cast<int>(after.size());
  if (auto s = checkSections(oldCount, newCount); !s.ok()) return s;

  SectionMapping m;
  m.sectionMap_.assign(oldCount, std::nullopt);
  int next = 0;
  // Surviving sections keep their order and fill the new indices that insertions leave free.
  // Example: of 3 sections, with 0 deleted and 1 inserted, old section 1 becomes 0 and old section
  // 2 becomes 2.
  for (int s = 0; s < oldCount; ++s) {
    if (deletedSections_.count(s)) continue;
    while (insertedSections_.count(next)) ++next;
    m.sectionMap_[s] = next++;
  }
  m.reloadedSections_ = reloadedSections_;
  for (const auto& p : deletedRows_) m.removedRows_[p.section].insert(p.row);
  for (const auto& p : reloadedRows_) m.reloadedRows_[p.section].insert(p.row);
  for (const auto& p : insertedRows_) m.addedRows_[p.section].insert(p.row);
  // A move is recorded as a removal from the old section and an addition to the new one, so the
  // rank count in newIndexPath closes and opens the gaps for the rows around it.
  for (const auto& [from, to] : movedRows_) {
    m.removedRows_[from.section].insert(from.row);
    m.addedRows_[to.section].insert(to.row);
    m.moves_[from] = to;
  }
  if (auto s = checkRows(before, after, m); !s.ok()) return s;
  return m;
}

// Deletions and reloads are measured against the old count, insertions against the new one.
// Deleting and inserting the same number is therefore no conflict, since the two name different
// positions.
rt::Status SectionUpdate::checkSections(int oldCount, int newCount) const {
  for (int s : deletedSections_)
    if (s < 0 || s >= oldCount)
      return error(format({"attempt to delete section ", str(s), ", but there are only ",
                           str(oldCount), " sections before the update"}));
  for (int s : reloadedSections_) {
    if (s < 0 || s >= oldCount)
      return error(format({"attempt to reload section ", str(s), ", but there are only ",
                           str(oldCount), " sections before the update"}));
    if (deletedSections_.count(s))
      return error(format({"attempt to delete and reload the same section ", str(s)}));
  }
  for (int s : insertedSections_)
    if (s < 0 || s >= newCount)
      return error(format({"attempt to insert section ", str(s), " but there are only ",
                           str(newCount), " sections after the update"}));
  // Example: 3 sections with 2 inserted and 1 deleted must leave 4. Reloads do not enter the sum.
  const long expected = static_cast<long>(oldCount) + static_cast<long>(insertedSections_.size()) -
                        static_cast<long>(deletedSections_.size());
  if (newCount != expected)
    return error(format({"invalid number of sections. The number of sections after the update (",
                         str(newCount), ") must be equal to the number of sections before the update (",
                         str(oldCount), "), plus or minus the number of sections inserted or deleted (",
                         str(static_cast<long>(insertedSections_.size())), " inserted, ",
                         str(static_cast<long>(deletedSections_.size())), " deleted)."}));
  return rt::Status::OK();
}

// Section indices of all row changes are checked first, then row indices and totals for each
// section that stays and is not reloaded.
rt::Status SectionUpdate::checkRows(const std::vector<int>& before, const std::vector<int>& after,
                                    const SectionMapping& m) const {
  const int oldCount = static_cast<int>(before.size());
  const int newCount = static_cast<int>(after.size());
  for (const auto& p : deletedRows_)
    if (p.section < 0 || p.section >= oldCount)
      return error(format({"attempt to delete ", noun_, " ", str(p.row), " from section ",
                           str(p.section), ", but there are only ", str(oldCount),
                           " sections before the update"}));
  for (const auto& p : reloadedRows_)
    if (p.section < 0 || p.section >= oldCount)
      return error(format({"attempt to reload ", noun_, " ", str(p.row), " from section ",
                           str(p.section), ", but there are only ", str(oldCount),
                           " sections before the update"}));
  for (const auto& p : insertedRows_)
    if (p.section < 0 || p.section >= newCount)
      return error(format({"attempt to insert ", noun_, " ", str(p.row), " into section ",
                           str(p.section), ", but there are only ", str(newCount),
                           " sections after the update"}));
  for (const auto& [from, to] : movedRows_) {
    // A move needs a source section that is neither deleted nor reloaded, because a row's old cell
    // can only be carried over from a section whose cells are kept.
    const bool fromGone = from.section < 0 || from.section >= oldCount ||
                          deletedSections_.count(from.section) || reloadedSections_.count(from.section);
    const bool toNew = to.section < 0 || to.section >= newCount || insertedSections_.count(to.section);
    if (fromGone || toNew)
      return error(format({"attempt to move ", noun_, " ", str(from.row), " of section ",
                           str(from.section), " to section ", str(to.section),
                           ", a section that does not stay"}));
  }

  for (int s = 0; s < oldCount; ++s) {
    // Deleted and reloaded sections are left out of the row sums; a reloaded section may thus
    // change its number of rows freely. Inserted sections are not visited either, as the loop runs
    // over old indices.
    if (!m.sectionMap_[s] || reloadedSections_.count(s)) continue;
    const int n = *m.sectionMap_[s];
    // Looks up with find because the map is const; a section without changes yields an empty set.
    auto rows = [](const std::map<int, std::set<int>>& map, int key) {
      auto it = map.find(key);
      return it == map.end() ? std::set<int>() : it->second;
    };
    const auto removed = rows(m.removedRows_, s);
    const auto reloaded = rows(m.reloadedRows_, s);
    const auto added = rows(m.addedRows_, n);
    // Move sources are in this set too, so one that is out of range is reported in the words of a
    // deletion.
    for (int r : removed)
      if (r < 0 || r >= before[s])
        return error(format({"attempt to delete ", noun_, " ", str(r), " from section ", str(s),
                             " which only contains ", str(before[s]), " ", noun_,
                             "s before the update"}));
    for (int r : reloaded) {
      if (r < 0 || r >= before[s])
        return error(format({"attempt to reload ", noun_, " ", str(r), " from section ", str(s),
                             " which only contains ", str(before[s]), " ", noun_,
                             "s before the update"}));
      if (removed.count(r))
        return error(format({"attempt to delete and reload the same index path [", str(s), ", ",
                             str(r), "]"}));
    }
    // Checked against the count after the update, and move destinations are included. With 4 rows
    // afterwards, row 3 is the last one accepted.
    for (int r : added)
      if (r < 0 || r >= after[n])
        return error(format({"attempt to insert ", noun_, " ", str(r), " into section ", str(n),
                             ", but there are only ", str(after[n]), " ", noun_,
                             "s in section ", str(n), " after the update"}));
    // A move within one section counts both as out and in, so it leaves the total unchanged.
    int movedIn = 0, movedOut = 0;
    for (const auto& [from, to] : movedRows_) {
      if (from.section == s) ++movedOut;
      if (to.section == n) ++movedIn;
    }
    // The sets mix moves with plain changes, so the moves are taken off again to give the message
    // separate figures.
    const int inserted = static_cast<int>(added.size()) - movedIn;
    const int deleted = static_cast<int>(removed.size()) - movedOut;
    // Example: 5 rows, 1 inserted, 1 deleted and 1 moved in must give 6.
    if (after[n] != before[s] + inserted - deleted + movedIn - movedOut)
      return error(format({"invalid number of ", noun_, "s in section ", str(n), ". The number of ",
                           noun_, "s contained in an existing section after the update (",
                           str(after[n]), ") must be equal to the number of ", noun_,
                           "s contained in that section before the update (", str(before[s]),
                           "), plus or minus the number of ", noun_,
                           "s inserted or deleted from that section (", str(inserted),
                           " inserted, ", str(deleted), " deleted) and plus or minus the number of ",
                           noun_, "s moved into or out of that section (", str(movedIn),
                           " moved in, ", str(movedOut), " moved out)."}));
  }
  return rt::Status::OK();
}

}  // namespace ui
