// The contact screen's in-list search: matches by name or by id over the
// friends, the family, each class and each group of the relation store, as
// the contacts data keeps them.

#include "common/navigation/InformationScreenInputs.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/runtime/values/JsonValue.h"
#include "foundation/session/UserSession.h"
#include "relations/model/RelationValues.h"
#include "relations/screens/contacts/SVURContactSectionView.h"
#include "relations/screens/contacts/SVURContactViewController.h"

namespace {

// Marks the matched part of a name and the id in the detail line.
const ui::Color kSearchGreen = ui::Color::rgb255(0, 183, 0);

// Text that is a whole decimal number (after trimming); nothing otherwise, so
// that "abc" never matches the id 0.
std::optional<long long> searchNumber(const std::string& text) {
  // Blanks around the number are dropped first, so " 42 " reads as 42, while text of blanks alone
  // gives nothing.
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const auto last = text.find_last_not_of(" \t");
  const std::string digits = text.substr(first, last - first + 1);
  // Eighteen digits is the longest length that fits a long long whatever the digits are, so the
  // stoll below cannot overflow and throw.
  if (digits.empty() || digits.size() > 18) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  // Leading zeros vanish here: "007" and "7" both give 7. Signs and decimal points were refused by
  // the loop above.
  return std::stoll(digits);
}

}  // namespace

// Tries the name first and the id only when the name does not contain the text, so a person yields
// at most one row. The name test is an exact, case-sensitive byte search, and only the first
// occurrence is coloured.
std::optional<ContactSearchResult> SVURContactViewController::matchPerson(const std::shared_ptr<SVFriendModel>& person,
                                                                          const std::string& text) {
  if (!person || text.empty()) return std::nullopt;
  const std::string name = person->userName();
  const auto at = name.find(text);
  if (at != std::string::npos) {
    ContactSearchResult result{person, ui::AttributedString(name), std::nullopt};
    // find gives a byte offset, but the colour range counts UTF-16 units, so both ends are
    // converted. For the name "李ab" and the text "ab", the match is at byte 3 and the range
    // becomes {1, 2}.
    result.attribetedString.addColor(kSearchGreen, {rt::utf16Length(name.substr(0, at)), rt::utf16Length(text)});
    return result;
  }
  const auto wanted = searchNumber(text);
  if (!wanted || !person->userId) return std::nullopt;
  const std::string id = relations::textOf(person->userId);
  const auto own = searchNumber(id);
  // Ids are compared as whole numbers, not as text: "12" does not find id 123, but "0123" does. An
  // id that is not a plain number matches nothing.
  if (!own || *own != *wanted) return std::nullopt;
  ContactSearchResult result{person, ui::AttributedString(name), std::nullopt};
  const std::string line = "莱帕号: " + id;
  ui::AttributedString detail(line);
  // The range starts at the space after the colon and runs to the end. For id 123 the line is 8
  // units long and the range is {4, 4}.
  detail.addColor(kSearchGreen, {4, detail.length() - 4});
  result.detailAttribetedString = detail;
  return result;
}

// Rebuilds two parallel lists: searchResultModels_ holds the titled buckets for the headers,
// searchResults_ the styled rows. Section n of the table means entry n of both, so they must be
// cleared and filled together.
void SVURContactViewController::buildSearchResults(const std::string& text) {
  searchResultModels_ = SVURKeyModels::create();
  searchResults_.clear();
  // Emptied text also drops the cached lists, so the next text that is not empty reads them from
  // the session again.
  if (text.empty()) {
    searchListsRead_ = false;
    searchLists_.reset();
    return;
  }
  // The lists are read once and reused while the text changes, so a keystroke costs only the
  // matching.
  if (!searchListsRead_) readSearchLists();
  auto addBucket = [&](const std::string& title, const std::shared_ptr<SVFriendModels>& people) {
    if (!people) return;
    auto bucket = SVURKeyModel::create();
    bucket->setKey(title);
    std::vector<ContactSearchResult> rows;
    for (const auto& item : *people) {
      // An item of another type becomes null here, and matchPerson turns null away.
      auto person = std::dynamic_pointer_cast<SVFriendModel>(item);
      if (auto match = matchPerson(person, text)) {
        bucket->models()->items().push_back(person);
        rows.push_back(std::move(*match));
      }
    }
    // A list without matches adds to neither result list, which keeps the indexes in step and
    // shows no empty section.
    if (rows.empty()) return;
    searchResultModels_->items().push_back(bucket);
    searchResults_.push_back(std::move(rows));
  };
  if (searchLists_)
    for (const auto& [title, people] : *searchLists_) addBucket(title, people);
}

void SVURContactViewController::readSearchLists() {
  searchLists_.reset();
  if (auto session = UserSession::current()) searchLists_ = session->component<relations::ContactsData>().searchLists();
  // Set even when there is no session; searchLists_ is then empty and the search finds nothing.
  searchListsRead_ = true;
}

void SVURContactViewController::searchTextDidChange(const std::string& text, SVURSearchBar&) {
  buildSearchResults(text);
  // The table reads the results through the methods below, so it is reloaded only after they are
  // rebuilt.
  searchController_->dispalyResult();
}

int SVURContactViewController::numberOfSectionsInSearchTableView(ui::TableView&) {
  return static_cast<int>(searchResults_.size());
}

double SVURContactViewController::searchTableViewHeightForHeaderInSection(ui::TableView&, int) { return 20; }

std::shared_ptr<ui::View> SVURContactViewController::searchTableViewViewForHeaderInSection(ui::TableView&,
                                                                                         int section) {
  // The title comes from the bucket list although the section count comes from searchResults_;
  // this relies on both having the same order.
  auto bucket = searchResultModels_->objectAtIndexAs<SVURKeyModel>(static_cast<std::size_t>(section));
  auto header = ui::View::make<SVURContactSectionView>({0, 0, 320, 20});
  if (bucket) header->setTitle(bucket->key());
  return header;
}

int SVURContactViewController::searchTableViewNumberOfRowsInSection(ui::TableView&, int section) {
  if (section < 0 || static_cast<std::size_t>(section) >= searchResults_.size()) return 0;
  return static_cast<int>(searchResults_[static_cast<std::size_t>(section)].size());
}

double SVURContactViewController::searchTableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kSearchRowHeight;
}

std::shared_ptr<ui::TableViewCell> SVURContactViewController::searchTableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<SVURSearchResultCell>(table.dequeueReusableCellWithIdentifier(kResultCellIdentifier));
  if (!cell) cell = ui::TableViewCell::make<SVURSearchResultCell>(ui::TableViewCellStyle::Default, kResultCellIdentifier);
  const auto section = static_cast<std::size_t>(path.section);
  const auto row = static_cast<std::size_t>(path.row);
  // A negative index turns into a huge value when cast to size_t, so this one comparison covers
  // both ends of the range.
  if (section < searchResults_.size() && row < searchResults_[section].size()) cell->setModel(searchResults_[section][row]);
  return cell;
}

// Runs after the overlay has closed itself. The path still points at the right row because closing
// leaves searchResults_ untouched.
void SVURContactViewController::searchTableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  const auto section = static_cast<std::size_t>(path.section);
  const auto row = static_cast<std::size_t>(path.row);
  if (section >= searchResults_.size() || row >= searchResults_[section].size()) return;
  // The shared pointer is copied and captured by value, so the person stays alive even if the
  // results are rebuilt later.
  auto person = searchResults_[section][row].person;
  InformationScreenInputs::push(
      navigationController(),
      [person](InformationScreenInputs& inputs) {
        inputs.type = InformationScreenInputs::kPersonPage;
        inputs.model = person;
      },
      "用户详情");
}

// The overlay calls this before it reloads its table, so a new search opens without the rows of
// the last one.
void SVURContactViewController::starShow() {
  searchResultModels_ = SVURKeyModels::create();
  searchResults_.clear();
}

// Refreshes the screen's own list, not the result table. Keep the results here: a row selection
// reads them right after this call.
void SVURContactViewController::searchDidHidden() { tableView()->reloadData(); }
