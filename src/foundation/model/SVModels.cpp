/*
 * Builds a list of model objects from JSON, writes it back, and groups it into sections.
 * Dictionaries become elements through the virtual addValueWithDictionary, so a list subclass
 * chooses its element class there while the reading loops stay shared. sortByKey leaves this list
 * as it is and returns a new one whose sections share the same item objects. The add methods
 * return the list through weak_from_this, which gives null when no shared pointer owns it, though
 * the item is still appended.
 */
#include "foundation/model/SVModels.h"

#include <algorithm>
#include <unordered_map>

#include "foundation/pinyin/SVURKeyModel.h"
#include "foundation/pinyin/SVURKeyModelDelegate.h"

std::shared_ptr<SVModels> SVModels::create() { return make<SVModels>(); }

std::shared_ptr<SVModels> SVModels::createWithArray(const rt::Json& array) {
  auto list = make<SVModels>();
  list->addValueWithArray(array);
  return list;
}

std::shared_ptr<SVModels> SVModels::createWithDictionary(const rt::Json& dict) {
  return makeWithDictionary<SVModels>(dict);
}

// Appends directly instead of through addObject, so values that are not dictionaries are dropped:
// [{}, 5] gives one item here and two from createWithArray.
std::shared_ptr<SVModels> SVModels::modelWithDictionary(const rt::Json& array) {
  auto list = make<SVModels>();
  if (!array.is_array()) return list;
  for (const auto& element : array) {
    if (element.is_object()) list->items_.push_back(SVModel::modelWithDictionary(element));
  }
  return list;
}

void SVModels::init() {
  SVModel::init();
  items_.clear();
}

// init empties the list first, so this replaces the items where addValueWithArray appends to them.
void SVModels::initWithArray(const rt::Json& array) {
  init();
  addValueWithArray(array);
}

void SVModels::initWithDictionary(const rt::Json& dict) {
  if (dict.is_array()) {
    initWithArray(dict);
    return;
  }
  SVModel::initWithDictionary(dict);
  // SVModel's reading calls its own init, not the override here, so items from an earlier reading
  // must be cleared separately.
  items_.clear();
  // A value that is no object starts at end() and so counts as having no "items".
  auto found = dict.is_object() ? dict.find("items") : dict.end();
  if (found == dict.end() || !found->is_array()) return;
  for (const auto& element : *found) {
    // Only dictionaries make elements; anything else in "items" is left out.
    if (element.is_object()) addValueWithDictionary(element);
  }
}

void SVModels::addValueWithArray(const rt::Json& array) {
  if (!array.is_array()) return;
  for (const auto& element : array) addObject(element);
}

std::shared_ptr<ModelObject> SVModels::addValueWithDictionary(const rt::Json& dict) {
  items_.push_back(SVModel::modelWithDictionary(dict));
  return std::static_pointer_cast<ModelObject>(weak_from_this().lock());
}

std::shared_ptr<SVModels> SVModels::addObject(const rt::Json& value) {
  if (value.is_object()) {
    // The result is ignored because a subclass may return its element, or nothing, while addObject
    // promises the list.
    addValueWithDictionary(value);
  } else {
    items_.push_back(SVBoxedValue::create(value));
  }
  return std::static_pointer_cast<SVModels>(weak_from_this().lock());
}

std::shared_ptr<SVModels> SVModels::addObject(std::shared_ptr<ModelObject> object) {
  if (object) items_.push_back(std::move(object));
  return std::static_pointer_cast<SVModels>(weak_from_this().lock());
}

std::shared_ptr<ModelObject> SVModels::objectAtIndex(size_t index) const {
  return index < items_.size() ? items_[index] : nullptr;
}

rt::Json SVModels::toArray() const {
  rt::Json array = rt::Json::array();
  array.get_ref<rt::Json::array_t&>().reserve(items_.size());
  for (const auto& item : items_) array.push_back(item->toDictionary());
  return array;
}

rt::Json SVModels::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  dict["items"] = toArray();
  return dict;
}

std::shared_ptr<SVURKeyModels> SVModels::sortByKey(const std::string& key) const {
  // Members borrow pointers into items_, which must not change until the sections are built.
  struct Member {
    const SVURKeyModelDelegate* sortable;
    const std::shared_ptr<ModelObject>* item;
    std::optional<std::string> ordering;  // when the item orders by a text
  };
  // One pass: each sortable item into its section, in arrival order, spelled
  // once.
  std::unordered_map<std::string, std::vector<Member>> byText;
  for (const auto& item : items_) {
    const auto* sortable = dynamic_cast<const SVURKeyModelDelegate*>(item.get());
    if (!sortable) continue;
    std::optional<std::string> text;
    std::optional<std::string> ordering;
    // Both texts come from one call when the item offers them; otherwise only the section text is
    // known and ordering stays unset.
    if (auto texts = sortable->sortTextsOfKey(key)) {
      text = std::move(texts->section);
      ordering = std::move(texts->ordering);
    } else {
      text = sortable->sortStringOfKey(key);
    }
    if (!text) continue;
    byText[std::move(*text)].push_back(Member{sortable, &item, std::move(ordering)});
  }

  // Sections in plain byte order of their text (case-sensitive), "#" last.
  std::vector<std::pair<const std::string, std::vector<Member>>*> order;
  order.reserve(byText.size());
  // Pointers to the map's entries stay valid because nothing is inserted after this point.
  for (auto& section : byText) order.push_back(&section);
  std::sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
    const bool hashA = a->first == "#";
    const bool hashB = b->first == "#";
    // When just one side is "#", the other goes first: "#", "a", "B" become "B", "a", "#".
    return hashA != hashB ? hashB : a->first < b->first;
  });

  auto result = SVURKeyModels::create();
  auto& sections = result->items();
  sections.reserve(order.size());
  for (auto* entry : order) {
    std::vector<Member>& members = entry->second;
    // Stable: members that compare equal keep their arrival order.
    const bool byOrderingText =
        std::all_of(members.begin(), members.end(), [](const Member& m) { return m.ordering.has_value(); });
    // One member without an ordering text sends the whole section to compare, so a single rule
    // orders all its members.
    if (byOrderingText) {
      std::stable_sort(members.begin(), members.end(),
                       [](const Member& a, const Member& b) { return *a.ordering < *b.ordering; });
    } else {
      std::stable_sort(members.begin(), members.end(), [&key](const Member& a, const Member& b) {
        // A negative result from compare puts a before b; zero leaves them in arrival order.
        return a.sortable->compare(*b.sortable, key) < 0;
      });
    }
    auto section = SVURKeyModel::create();
    section->setKey(entry->first);
    auto& items = section->models()->items();
    items.reserve(members.size());
    for (const Member& member : members) items.push_back(*member.item);
    sections.push_back(std::move(section));
  }
  return result;
}

std::vector<std::string> SVModels::allKeys() const {
  std::vector<std::string> keys;
  keys.reserve(items_.size());
  for (const auto& item : items_) {
    // Items that are not sections are skipped, so a key's position can differ from its item's
    // index.
    if (const auto* section = dynamic_cast<const SVURKeyModel*>(item.get())) {
      keys.push_back(section->key());
    }
  }
  return keys;
}

std::shared_ptr<SVBoxedValue> SVBoxedValue::create(rt::Json value) {
  auto boxed = std::make_shared<SVBoxedValue>();
  boxed->value = std::move(value);
  return boxed;
}

// The value is archived under the name "value", which initWithCoder must use too.
void SVBoxedValue::encodeWithCoder(rt::KeyedArchiver& coder) const {
  coder.encodeJson("value", value);
}

void SVBoxedValue::initWithCoder(rt::KeyedUnarchiver& coder) { value = coder.decodeJson("value"); }
