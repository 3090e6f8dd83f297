/*
 * Pins how models and lists of models are read from dictionaries and written back, including which
 * keys appear, in what order and with which types. It then covers what is built on that: archiving
 * values that are no dictionaries, writing on another thread, sorting a list into keyed sections,
 * and a reply envelope that does not own its payload. Most value rules are tables of cases, with
 * the case name printed on failure.
 */
#include "foundation/model/SVModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "foundation/FoundationRegistry.h"
#include "foundation/model/SVClassModel.h"
#include "foundation/model/SVModels.h"
#include "foundation/pinyin/SVURKeyModel.h"
#include "foundation/pinyin/SVURKeyModelDelegate.h"

namespace {

// Overriding className is all a subclass needs here for its dictionary to carry "__className".
class Subclassed : public SVModel {
 public:
  std::string className() const override { return "Subclassed"; }
};

TEST(SVModelTest, WritesOnlyWhatDiffersFromAFreshModel) {
  struct Case {
    const char* name;
    SVField next;
    SVField modelDate;
    rt::Json expected;
  };
  // "Fresh" means the text "0" for next and no date; exactly these are left out. The comparison
  // looks at the type too, so the number 0 differs from the text "0" and is written. The date is
  // written before next.
  const Case cases[] = {
      {"fresh", rt::Json("0"), std::nullopt, rt::Json::object()},
      {"next set", rt::Json("12"), std::nullopt, {{"next", "12"}}},
      {"numeric zero next is not the text 0", rt::Json(0), std::nullopt, {{"next", 0}}},
      {"date and next",
       rt::Json("7"),
       rt::Json("2013-01-01"),
       {{"__modelDate", "2013-01-01"}, {"next", "7"}}},
  };
  for (const auto& c : cases) {
    auto model = SVModel::create();
    model->set_next(c.next);
    model->set_modelDate(c.modelDate);
    EXPECT_EQ(model->toDictionary(), c.expected) << c.name;
  }
}

TEST(SVModelTest, ClassNameIsWrittenForSubclassesOnlyAndNeverRead) {
  auto plain = SVModel::createWithDictionary({{"__className", "Other"}});
  // The name that was passed in is ignored, so a dictionary cannot make a model claim another
  // class.
  EXPECT_EQ(plain->_className(), "SVModel");
  EXPECT_FALSE(plain->toDictionary().contains("__className"));

  auto sub = SVModel::makeWithDictionary<Subclassed>(
      {{"__className", "Other"}, {"next", "3"}, {"__modelDate", 17}});
  rt::Json written = sub->toDictionary();
  // The class name is the object's own and is written last, and the date stays the number 17.
  EXPECT_EQ(written, (rt::Json{{"__modelDate", 17}, {"next", "3"}, {"__className", "Subclassed"}}));
  // Reading "__modelDate" does not fill the server date.
  EXPECT_EQ(sub->_serverDt(), std::nullopt);
}

TEST(SVModelTest, NextAndClassNameComeFromInitAndYieldToWhatIsSetOrRead) {
  struct Case {
    const char* name;
    std::function<void(Subclassed&)> prepare;
    SVField next;
    std::string className;
    rt::Json expected;
  };
  const rt::Json own = {{"__className", "Subclassed"}};
  // Before init neither value exists, so nothing is written. Init puts next back to "0" even over
  // a "5" set earlier. Reading a dictionary also sets the class name, and a null it contains
  // counts as a value: it is written, whereas an unset next is left out. A class name set
  // afterwards replaces the own one, and an empty name removes the key.
  const Case cases[] = {
      {"never initialised: neither", [](Subclassed&) {}, std::nullopt, "", rt::Json::object()},
      {"initialised", [](Subclassed& m) { m.init(); }, rt::Json("0"), "Subclassed", own},
      {"next unset after init", [](Subclassed& m) { m.init(); m.set_next(std::nullopt); }, std::nullopt,
       "Subclassed", own},
      {"init again after a set next", [](Subclassed& m) { m.set_next(rt::Json("5")); m.init(); }, rt::Json("0"),
       "Subclassed", own},
      {"read text 0 is not written", [](Subclassed& m) { m.initWithDictionary({{"next", "0"}}); }, rt::Json("0"),
       "Subclassed", own},
      {"read null is written", [](Subclassed& m) { m.initWithDictionary({{"next", nullptr}}); }, rt::Json(nullptr),
       "Subclassed", {{"next", nullptr}, {"__className", "Subclassed"}}},
      {"class name set", [](Subclassed& m) { m.init(); m.set_className("Other"); }, rt::Json("0"), "Other",
       {{"__className", "Other"}}},
      {"class name emptied", [](Subclassed& m) { m.init(); m.set_className(""); }, rt::Json("0"), "",
       rt::Json::object()},
  };
  for (const auto& c : cases) {
    // make_shared does not call init, which lets the first case look at a model that was never
    // initialised.
    auto model = std::make_shared<Subclassed>();
    c.prepare(*model);
    EXPECT_EQ(model->_next(), c.next) << c.name;
    EXPECT_EQ(model->_className(), c.className) << c.name;
    EXPECT_EQ(model->toDictionary(), c.expected) << c.name;
  }
}

TEST(SVModelTest, WritingAFieldSetsItInPlaceAppendsANewKeyAndRemovesAnUnsetOne) {
  struct Case {
    const char* name;
    rt::Json dict;
    const char* key;
    SVField field;
    rt::Json expected;
  };
  const rt::Json three = {{"a", 1}, {"b", {{"x", 1}}}, {"c", 3}};
  // An unset field means "remove the key", which differs from writing null. Setting a present key
  // must not move it to the end, because the order of keys is part of the written form. A null
  // dictionary turns into a real one only when there is something to put in it.
  const Case cases[] = {
      {"present key set where it stands", three, "b", rt::Json("new"), {{"a", 1}, {"b", "new"}, {"c", 3}}},
      {"new key goes last", three, "d", rt::Json::array({1}), {{"a", 1}, {"b", {{"x", 1}}}, {"c", 3}, {"d", {1}}}},
      {"unset removes the key, the rest keep their order", three, "a", std::nullopt, {{"b", {{"x", 1}}}, {"c", 3}}},
      {"unset of an absent key changes nothing", three, "z", std::nullopt, three},
      {"nothing yet becomes a dictionary", nullptr, "a", rt::Json(0), {{"a", 0}}},
      {"unset into nothing stays nothing", nullptr, "a", std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    // writeField changes its argument, so it works on a copy and the table stays as it is.
    rt::Json dict = c.dict;
    ModelObject::writeField(dict, c.key, c.field);
    EXPECT_EQ(dict, c.expected) << c.name;
  }
}

TEST(SVModelTest, ModelWithDictionaryIsAlwaysPlain) {
  auto model = SVModel::modelWithDictionary({{"next", "2"}});
  // The result is the base class, so its dictionary carries no class name.
  EXPECT_EQ(model->className(), "SVModel");
  EXPECT_EQ(model->_next(), rt::Json("2"));
  // An empty or missing dictionary gives a fresh model.
  EXPECT_EQ(SVModel::createWithDictionary(nullptr)->toDictionary(), rt::Json::object());
}

TEST(SVModelsTest, BuildsFromAnArrayOrAnItemsDictionary) {
  rt::Json elements = rt::Json::array({{{"next", "a"}}, {{"next", "b"}}});
  // Both forms have to give the same elements in the same order; the loop below runs the same
  // checks on each.
  auto fromArray = SVModels::createWithDictionary(elements);
  auto fromDict = SVModels::createWithDictionary({{"items", elements}, {"next", "9"}});
  for (const auto& list : {fromArray, fromDict}) {
    ASSERT_EQ(list->count(), 2u);
    EXPECT_EQ(list->objectAtIndexAs<SVModel>(0)->_next(), rt::Json("a"));
    EXPECT_EQ(list->objectAtIndexAs<SVModel>(1)->_next(), rt::Json("b"));
  }
  // Only the dictionary form has room for the list's own fields: the "9" belongs to the list,
  // while the elements keep "a" and "b".
  EXPECT_EQ(fromDict->_next(), rt::Json("9"));
  // No "items", or "items" that is no array: an empty list.
  EXPECT_EQ(SVModels::createWithDictionary({{"items", "x"}})->count(), 0u);
  EXPECT_EQ(SVModels::createWithDictionary(rt::Json::object())->count(), 0u);
}

TEST(SVModelsTest, ValuesThatAreNotDictionariesGoOutInTheArchiveFormAndComeBack) {
  // Reading an archive back looks the class up by name, so the classes have to be registered
  // first.
  registerFoundationClasses();
  auto list = SVModels::create();
  // The dictionary becomes a model, while the text is kept in an SVBoxedValue, so both count as
  // elements.
  list->addValueWithArray(rt::Json::array({{{"next", "1"}}, "plain text"}));
  ASSERT_EQ(list->count(), 2u);

  rt::Json written = list->toDictionary();
  ASSERT_EQ(written["items"].size(), 2u);
  EXPECT_EQ(written["items"][0], (rt::Json{{"next", "1"}}));
  const rt::Json& archived = written["items"][1];
  // The archived form has the single key "object", whose text holds the value. The class name is
  // not part of it.
  ASSERT_EQ(archived.size(), 1u);
  ASSERT_TRUE(archived["object"].is_string());

  // The reader needs the class name too, which the caller adds.
  EXPECT_EQ(ModelObject::objectWithArchiveDictionary(archived), nullptr);
  rt::Json withName = archived;
  withName["__className"] = "SVBoxedValue";
  auto back =
      std::dynamic_pointer_cast<SVBoxedValue>(ModelObject::objectWithArchiveDictionary(withName));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->value, rt::Json("plain text"));
  // An unknown class gives null, just as a missing name did. The right name is put back before the
  // text is spoilt, so the last check fails for the text alone.
  withName["__className"] = "NoSuchClass";
  EXPECT_EQ(ModelObject::objectWithArchiveDictionary(withName), nullptr);
  withName["__className"] = "SVBoxedValue";
  withName["object"] = "not an archive";
  EXPECT_EQ(ModelObject::objectWithArchiveDictionary(withName), nullptr);

  // An object that no shared_ptr owns writes the same form.
  SVBoxedValue onStack;
  onStack.value = "plain text";
  EXPECT_EQ(onStack.toDictionary(), archived);
}

TEST(SVModelsTest, ToDictionaryWithBlockAnswersOnAnotherThread) {
  auto list = SVModels::createWithArray(rt::Json::array({{{"next", "x"}}}));
  std::mutex mutex;
  std::condition_variable done;
  std::optional<rt::Json> received;
  std::thread::id caller = std::this_thread::get_id();
  std::thread::id worker;
  list->toDictionaryWithBlock([&](rt::Json dict) {
    // The callback runs on another thread and writes to this function's variables, so both sides
    // take the mutex.
    std::lock_guard<std::mutex> lock(mutex);
    received = std::move(dict);
    worker = std::this_thread::get_id();
    done.notify_all();
  });
  std::unique_lock<std::mutex> lock(mutex);
  // The condition covers a callback that finished before the wait began, as well as a wake-up
  // without cause. The limit turns a callback that never comes into a failure instead of a hang.
  ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(5), [&] { return received.has_value(); }));
  EXPECT_EQ(*received, list->toDictionary());
  // Read while the lock is still held, as worker was written under it.
  EXPECT_NE(worker, caller);
}

// An item of a contact-like list: section text and order given directly.
class Contact : public SVModel, public SVURKeyModelDelegate {
 public:
  Contact(std::optional<std::string> section, int order, std::string tag)
      : section_(std::move(section)), order_(order), tag_(std::move(tag)) {}
  std::optional<std::string> sortStringOfKey(const std::string& key) const override {
    // Any other key has no section text, which keeps the contact out of the sorted result
    // altogether.
    return key == "userName" ? section_ : std::nullopt;
  }
  std::weak_ordering compare(const SVURKeyModelDelegate& other, const std::string&) const override {
    // The cast requires every item compared to be a Contact. Two contacts with the same order are
    // equivalent but not the same, so their sequence is left to the sort.
    return order_ <=> static_cast<const Contact&>(other).order_;
  }
  const std::string& tag() const { return tag_; }

 private:
  std::optional<std::string> section_;
  int order_;
  std::string tag_;
};

std::vector<std::string> tagsOf(const SVURKeyModel& section) {
  std::vector<std::string> tags;
  // Holds only for sections made from Contacts; the plain value added to the list below never gets
  // into one.
  for (const auto& item : *section.models()) tags.push_back(static_cast<Contact&>(*item).tag());
  return tags;
}

TEST(SVModelsTest, SortByKeyMakesOrderedSectionsWithHashLast) {
  auto list = SVModels::create();
  for (auto [section, order, tag] :
       std::vector<std::tuple<std::optional<std::string>, int, std::string>>{
           {"B", 5, "b5"},
           {"#", 1, "hash"},
           {"A", 3, "a3"},
           {std::nullopt, 0, "none"},
           {"B", 2, "b2"},
           {"b", 1, "lower-b"},
           {"B", 5, "b5-second"},
           {"", 0, "empty"},
       }) {
    // The sequence of the table is the arrival order, which decides between members with equal
    // order.
    list->addObject(std::make_shared<Contact>(section, order, tag));
  }
  // A plain value offers no sort text, so sorting passes over it without failing.
  list->addObject(rt::Json("not sortable"));

  auto sections = list->sortByKey("userName");
  // "" sorts first, "b" after "B" (case-sensitive byte order), "#" last.
  EXPECT_EQ(sections->allKeys(), (std::vector<std::string>{"", "A", "B", "b", "#"}));
  // Section "B" received the orders 5, 2 and 5: the 2 moves to the front, and the two fives stay
  // as they arrived.
  EXPECT_EQ(tagsOf(*sections->objectAtIndexAs<SVURKeyModel>(2)),
            (std::vector<std::string>{"b2", "b5", "b5-second"}));
  EXPECT_EQ(tagsOf(*sections->objectAtIndexAs<SVURKeyModel>(4)),
            (std::vector<std::string>{"hash"}));
  // No contact has a text for this key, so the result is an empty list, not null.
  EXPECT_EQ(list->sortByKey("otherKey")->count(), 0u);
}

TEST(SVModelsTest, SortByKeyKeepsArrivalOrderAmongEqualsInLargeSections) {
  // Many ties in large sections: equal members must stay in arrival order.
  const std::vector<std::string> texts{"B", "#", "A", "c"};
  auto list = SVModels::create();
  std::map<std::string, std::vector<std::pair<int, int>>> expected;  // text -> (order, arrival)
  for (int i = 0; i < 3000; ++i) {
    // i * 7 % 11 runs through 0 to 10. Taken modulo 4, three of these eleven values fall on each
    // of the first three texts and two on "c", so the sections hold roughly 820 and 545 members.
    // With only 13 different orders, each section has dozens of ties per order.
    const std::string& text = texts[static_cast<size_t>(i * 7 % 11) % texts.size()];
    const int order = i * 5 % 13;
    list->addObject(std::make_shared<Contact>(text, order, std::to_string(i)));
    expected[text].emplace_back(order, i);
  }
  auto sections = list->sortByKey("userName");
  // "#" sorts before the letters in byte order, so its place at the end shows that it is treated
  // apart.
  ASSERT_EQ(sections->allKeys(), (std::vector<std::string>{"A", "B", "c", "#"}));
  for (size_t s = 0; s < sections->count(); ++s) {
    const auto& section = *sections->objectAtIndexAs<SVURKeyModel>(s);
    auto members = expected[section.key()];
    // Pairs compare by order first and arrival second. No two pairs are equal, so this plain sort
    // gives exactly what a stable sort by order alone has to give.
    std::sort(members.begin(), members.end());
    std::vector<std::string> tags;
    for (const auto& [order, arrival] : members) tags.push_back(std::to_string(arrival));
    EXPECT_EQ(tagsOf(section), tags) << section.key();
  }
}

TEST(SVClassModelTest, KeepsTheEnvelopeAndThePayloadOnlyWhileTheReplyLives) {
  // The reply is passed as a shared_ptr because the envelope only observes it; the caller has to
  // keep it alive for as long as the payload is needed.
  auto reply =
      std::make_shared<const rt::Json>(rt::Json{{"ret", 0}, {"msg", "ok"}, {"data", {{"a", 1}}}});
  auto envelope = SVClassModel::createWithDictionary(reply);
  EXPECT_EQ(envelope->toDictionary(), (rt::Json{{"ret", 0}, {"msg", "ok"}, {"data", {{"a", 1}}}}));
  // Drops the last owner. From here on "ret" and "msg" survive as the envelope's own values, while
  // the payload is gone.
  reply.reset();
  EXPECT_EQ(envelope->infos(), nullptr);
  // The "data" key disappears with the payload and is not written as null.
  EXPECT_EQ(envelope->toDictionary(), (rt::Json{{"ret", 0}, {"msg", "ok"}}));
  EXPECT_EQ(SVClassModel::create()->toDictionary(), rt::Json::object());
}

}  // namespace
