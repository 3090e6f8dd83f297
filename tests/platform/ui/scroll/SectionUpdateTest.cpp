#include "platform/ui/scroll/SectionUpdate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ui {
namespace {

struct Case {
  const char* name;
  std::vector<int> before;
  std::vector<int> after;
  std::function<void(SectionUpdate&)> changes;
  // Empty when the batch adds up; else a piece of the error message.
  std::string error;
};

TEST(SectionUpdate, ChecksTheCountsAsThePlatformDoes) {
  const Case cases[] = {
      {"delete one row", {3}, {2}, [](auto& u) { u.deleteRows({{0, 1}}); }, ""},
      {"delete without the data changing", {3}, {3}, [](auto& u) { u.deleteRows({{0, 1}}); },
       "invalid number of rows in section 0. The number of rows contained in an existing section "
       "after the update (3) must be equal to the number of rows contained in that section before "
       "the update (3), plus or minus the number of rows inserted or deleted from that section "
       "(0 inserted, 1 deleted)"},
      {"insert and delete together", {3, 2}, {3, 2},
       [](auto& u) {
         u.deleteRows({{0, 0}});
         u.insertRows({{0, 2}});
       },
       ""},
      {"delete a row that is not there", {3}, {2}, [](auto& u) { u.deleteRows({{0, 3}}); },
       "attempt to delete row 3 from section 0 which only contains 3 rows before the update"},
      {"insert beyond the new rows", {1}, {2}, [](auto& u) { u.insertRows({{0, 2}}); },
       "attempt to insert row 2 into section 0, but there are only 2 rows in section 0 after the update"},
      {"delete a section", {2, 3, 1}, {2, 1}, [](auto& u) { u.deleteSections({1}); }, ""},
      {"sections do not add up", {2, 3}, {2, 3}, [](auto& u) { u.insertSections({2}); },
       "attempt to insert section 2 but there are only 2 sections after the update"},
      {"section count off", {2}, {2, 4}, [](auto&) {}, "invalid number of sections"},
      {"reload keeps counts", {4}, {4}, [](auto& u) { u.reloadRows({{0, 1}}); }, ""},
      {"reload and delete the same row", {4}, {3},
       [](auto& u) {
         u.reloadRows({{0, 1}});
         u.deleteRows({{0, 1}});
       },
       "attempt to delete and reload the same index path [0, 1]"},
      {"a reloaded section may change size", {4, 1}, {4, 7}, [](auto& u) { u.reloadSections({1}); }, ""},
      {"move between sections", {3, 1}, {2, 2}, [](auto& u) { u.moveRow({0, 0}, {1, 1}); }, ""},
  };
  for (const auto& c : cases) {
    SectionUpdate update("row", "ui.TableView");
    c.changes(update);
    auto mapping = update.resolve(c.before, c.after);
    if (c.error.empty()) {
      EXPECT_TRUE(mapping.ok()) << c.name << ": " << mapping.status().message();
    } else {
      ASSERT_FALSE(mapping.ok()) << c.name;
      EXPECT_EQ(mapping.status().domain(), "ui.TableView");
      EXPECT_NE(mapping.status().message().find(c.error), std::string::npos)
          << c.name << ": " << mapping.status().message();
    }
  }
}

TEST(SectionUpdate, MapsOldRowsToTheirNewPlaces) {
  // Before: section 0 with rows a b c d, section 1 with e f, section 2 with g.
  // Delete b and section 1, insert a section at 0 and a row at 2 of the old
  // section 0 (now section 1), reload d, move c to the front.
  SectionUpdate update("row", "ui.TableView");
  update.deleteRows({{0, 1}});
  update.deleteSections({1});
  update.insertSections({0});
  update.insertRows({{1, 2}});
  update.reloadRows({{0, 3}});
  update.moveRow({0, 2}, {1, 0});
  auto mapping = update.resolve({4, 2, 1}, {5, 4, 1});
  ASSERT_TRUE(mapping.ok()) << mapping.status().message();

  struct Expect {
    IndexPath old;
    std::optional<IndexPath> now;
  };
  const Expect expected[] = {
      {{0, 0}, IndexPath{1, 1}},  // a, after the moved c
      {{0, 1}, std::nullopt},     // b deleted
      {{0, 2}, IndexPath{1, 0}},  // c moved
      {{0, 3}, std::nullopt},     // d reloaded: a new cell
      {{1, 0}, std::nullopt},     // e in the deleted section
      {{2, 0}, IndexPath{2, 0}},  // g: section 2 stays 2 (one deleted, one inserted before it)
  };
  for (const auto& e : expected)
    EXPECT_EQ(mapping->newIndexPath(e.old), e.now) << "old " << e.old;
  EXPECT_EQ(mapping->newSection(0), 1);
  EXPECT_EQ(mapping->newSection(1), std::nullopt);
}

}  // namespace
}  // namespace ui
