/*
 * Checks the contact cell alone, with no table, screen or server behind it. The layout type given
 * to create() fixes which views exist and where they stand, while setType() picks the kind of row,
 * which decides whether a tag is shown and from which field. setModel() then fills in the name,
 * avatar and tag. The tests set the kind before the model, since the tag depends on both.
 */
#include "relations/screens/contacts/SVURContactCell.h"

#include <gtest/gtest.h>

#include "relations/model/SVFriendModel.h"
#include "relations/screens/contacts/SVURSearchResultCell.h"

namespace {

// Supplies a name where the test gives none, so that cases about avatars and tags need not mention
// it. The dictionary is taken by value, which leaves the caller's unchanged.
std::shared_ptr<SVFriendModel> cellPerson(rt::Json dict) {
  if (!dict.contains("userName")) dict["userName"] = "王老师";
  return SVFriendModel::createWithDictionary(dict);
}

// Type 0 has a name only, 3 adds the avatar, and 6 also has the check mark and moves the rest
// right to make room: the mark ends at 8 + 22 = 30, the avatar starts at 45, and the name follows
// its 36 points and a gap of 7, at 88.
TEST(SVURContactCellTest, TheLayoutTypeDecidesTheViews) {
  auto nameOnly = SVURContactCell::create(ui::TableViewCellStyle::Default, "c", 0);
  EXPECT_EQ(nameOnly->avatarView(), nullptr);
  EXPECT_EQ(nameOnly->selectImage(), nullptr);
  EXPECT_DOUBLE_EQ(nameOnly->nameLabel()->frame().origin.x, 19);
  auto tab = SVURContactCell::create(ui::TableViewCellStyle::Default, "c", 3);
  ASSERT_NE(tab->avatarView(), nullptr);
  EXPECT_DOUBLE_EQ(tab->avatarView()->frame().origin.x, 13);
  EXPECT_EQ(tab->selectImage(), nullptr);
  auto picker = SVURContactCell::create(ui::TableViewCellStyle::Default, "c", 6);
  ASSERT_NE(picker->selectImage(), nullptr);
  EXPECT_EQ(picker->selectImage()->frame(), (ui::Rect{8, 14, 22, 22}));
  EXPECT_DOUBLE_EQ(picker->avatarView()->frame().origin.x, 45);
  EXPECT_DOUBLE_EQ(picker->nameLabel()->frame().origin.x, 45 + 36 + 7);
  // The flag is set first because changeSelect() takes no argument; the picture it shows is the
  // one the contacts fixture's checked() looks for.
  picker->setFlag(true);
  picker->changeSelect();
  EXPECT_NE(picker->selectImage()->image()->name().find("dispose_push"), std::string::npos);
}

// Only addresses are fetched; an avatar that names a picture shows that
// picture and nothing is made up from it.
TEST(SVURContactCellTest, AnAvatarThatIsNotAnAddressShowsTheResourceImageOnly) {
  struct Case {
    rt::Json avatar;
    std::string url;
    std::string image;
  };
  // With an address the default header picture is still expected right after setModel(). A text
  // that is no address gives an empty URL and is used as the picture's name.
  const Case cases[] = {
      {nullptr, "", "svfz_icon_header"},
      {"http://img.example/a.png", "http://img.example/a.png", "svfz_icon_header"},
      {"https://img.example/b.png", "https://img.example/b.png", "svfz_icon_header"},
      {"SVURContactListClass", "", "SVURContactListClass"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.avatar.dump());
    auto cell = SVURContactCell::create(ui::TableViewCellStyle::Default, "c", 3);
    rt::Json dict = {{"userId", "1"}};
    if (!c.avatar.is_null()) dict["avatar"] = c.avatar;
    cell->setModel(cellPerson(dict));
    EXPECT_EQ(cell->avatarURL(), c.url);
    EXPECT_NE(cell->avatarView()->image()->name().find(c.image), std::string::npos);
    // The search result cell gets the same person and must come to the same URL, so the two cells
    // cannot drift apart in what they fetch.
    auto result = ui::TableViewCell::make<SVURSearchResultCell>(ui::TableViewCellStyle::Default, "s");
    result->setModel({cellPerson(dict), ui::AttributedString("x"), std::nullopt});
    EXPECT_EQ(result->avatarURL(), c.url);
    EXPECT_DOUBLE_EQ(result->nameLabel()->frame().origin.y, 16);
  }
}

TEST(SVURContactCellTest, RowKindsShowTheirTags) {
  struct Case {
    int kind;
    rt::Json fields;
    bool shown;
    std::string text;
  };
  // Kind 3 tags roles 3 and 1 but hides 2. Kind 2 shows the duties joined by a space, yet only for
  // userRole 2 and only if there are some: 班长 with userRole 1 stays hidden. Kind 1 shows the
  // relation role, which kind 0 ignores for the same value 102.
  const Case cases[] = {
      {0, {{"relationRole", 102}}, false, ""},
      {3, {{"role", 3}}, true, SVFriendModel::stringForGroupRole(3)},
      {3, {{"role", 1}}, true, SVFriendModel::stringForGroupRole(1)},
      {3, {{"role", 2}}, false, SVFriendModel::stringForGroupRole(2)},
      {2, {{"userRole", 1}, {"duties", {"班长"}}}, false, "班长"},
      {2, {{"userRole", 2}}, false, ""},
      {2, {{"userRole", 2}, {"duties", {"班主任", "语文"}}}, true, "班主任 语文"},
      {1, {{"relationRole", 102}}, true, SVFriendModel::stringForRelationRole(102)},
      {4, {{"role", 3}}, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    auto cell = SVURContactCell::create(ui::TableViewCellStyle::Default, "c", 3);
    cell->setType(c.kind);
    rt::Json dict = c.fields;
    dict["userId"] = "5";
    cell->setModel(cellPerson(dict));
    EXPECT_EQ(!cell->relationLabel()->isHidden(), c.shown);
    // A hidden tag's text is not compared, so the text given in those cases has no effect on the
    // result.
    if (c.shown) {
      EXPECT_EQ(cell->relationLabel()->text(), c.text);
    }
  }
}

// Sixty wide letters need far more than 150 points. The tag is placed from the cut width, 16
// points after the name's end, so a long name cannot push it further right. Kind 1 is set because
// the row needs a tag to measure.
TEST(SVURContactCellTest, ALongNameIsCutAt150AndTheTagFollowsIt) {
  auto cell = SVURContactCell::create(ui::TableViewCellStyle::Default, "c", 3);
  cell->setType(1);
  cell->setModel(cellPerson({{"userId", "1"}, {"relationRole", 102}, {"userName", std::string(60, 'W')}}));
  EXPECT_DOUBLE_EQ(cell->nameLabel()->frame().size.width, 150);
  EXPECT_DOUBLE_EQ(cell->relationLabel()->frame().origin.x, cell->nameLabel()->frame().origin.x + 150 + 16);
}

}  // namespace
