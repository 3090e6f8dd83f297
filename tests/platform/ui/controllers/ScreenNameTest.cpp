// Screens opened by a typed class name: the registry keeps a name for its
// first class, and a maker by name hands its inputs only to a screen that
// takes them.

#include "platform/ui/controllers/ScreenName.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/runtime/core/ClassRegistryMisses.h"

namespace {

// The three names take makeScreen() down three paths: a registered class that takes these inputs,
// a registered class that does not, and a name that is never registered.
class NoteInputs {
 public:
  static inline const ui::ScreenName<NoteInputs> kNotePage{"ScreenNameTestNotePage"};
  static inline const ui::ScreenName<NoteInputs> kWrongPage{"ScreenNameTestPlainPage"};
  static inline const ui::ScreenName<NoteInputs> kUnknownPage{"ScreenNameTestNobody"};
  // A virtual member makes the type polymorphic, which dynamic_cast from NoteInputs& to NotePage&
  // needs in order to compile.
  virtual ~NoteInputs() = default;
  std::string note;
};

class NotePage : public ui::ViewController, public NoteInputs {
 public:
  std::string className() const override { return "ScreenNameTestNotePage"; }
};

// Takes the same inputs as NotePage, so makeScreen() would accept it too. Only a cast to NotePage
// can tell whether a second registration replaced the first.
class OtherNotePage : public ui::ViewController, public NoteInputs {};

// Each test calls this on the one shared registry, so repeating it within a process must not count
// as a conflict.
void registerPages() {
  auto& registry = rt::ClassRegistry::shared();
  registry.registerClass("ScreenNameTestNotePage", [] { return ui::ViewController::make<NotePage>(); });
  registry.registerClass("ScreenNameTestPlainPage", [] { return ui::ViewController::make<ui::ViewController>(); });
}

TEST(ScreenNameTest, AMadeScreenTakesItsInputsBeforeItLoads) {
  registerPages();
  (void)rt::takeMissedClassNames();
  // Starts as true so that the check below also fails when the filler never ran, not only when it
  // ran too late.
  bool loadedWhenFilled = true;
  auto screen = ui::makeScreen(NoteInputs::kNotePage, [&](NoteInputs& inputs) {
    inputs.note = "hello";
    loadedWhenFilled = dynamic_cast<NotePage&>(inputs).isViewLoaded();
  });
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(dynamic_cast<NotePage&>(*screen).note, "hello");
  EXPECT_FALSE(loadedWhenFilled);

  // A name nobody registered, or a screen that does not take the inputs,
  // makes nothing and is recorded for the crawler.
  EXPECT_EQ(ui::makeScreen(NoteInputs::kUnknownPage), nullptr);
  EXPECT_EQ(ui::makeScreen(NoteInputs::kWrongPage, [](NoteInputs&) { ADD_FAILURE() << "filled a stranger"; }),
            nullptr);
  // The list was emptied at the start of the test, so it holds just these two failures in the
  // order they happened. A class that exists but does not fit is recorded together with the inputs
  // it did not take.
  EXPECT_EQ(rt::takeMissedClassNames(),
            (std::vector<std::string>{"ScreenNameTestNobody", "ScreenNameTestPlainPage (not (anonymous namespace)::NoteInputs)"}));
}

TEST(ScreenNameTest, EveryDeclaredNameIsListedOnceWithWhatItTakes) {
  registerPages();
  auto declared = ui::declaredScreens();
  auto find = [&](const std::string& name) {
    return std::find_if(declared.begin(), declared.end(), [&](auto& d) { return d.className == name; });
  };
  auto note = find("ScreenNameTestNotePage");
  ASSERT_NE(note, declared.end());
  // find() stops at its first match, so a count is needed to rule out a second entry.
  EXPECT_EQ(std::count_if(declared.begin(), declared.end(), [](auto& d) { return d.className == "ScreenNameTestNotePage"; }), 1);
  EXPECT_EQ(note->inputsName, "(anonymous namespace)::NoteInputs");
  // The registry creates by name alone and knows nothing of inputs, so it makes the plain page as
  // well. takesInputs() then judges the object it is given.
  auto made = rt::ClassRegistry::shared().create("ScreenNameTestNotePage");
  auto plain = rt::ClassRegistry::shared().create("ScreenNameTestPlainPage");
  EXPECT_TRUE(note->takesInputs(*made));
  EXPECT_FALSE(note->takesInputs(*plain));
}

TEST(ScreenNameTest, ANameBelongsToItsFirstClass) {
  registerPages();
  registerPages();  // the same installer again is no second registration
  EXPECT_TRUE(rt::takeRefusedRegistrations().empty());

  auto& registry = rt::ClassRegistry::shared();
  // Another class is refused for a taken name in both forms of the call, and each refusal is
  // recorded, hence the name twice below.
  EXPECT_FALSE(registry.registerClass("ScreenNameTestNotePage", [] { return ui::ViewController::make<OtherNotePage>(); }));
  EXPECT_FALSE(registry.registerClass<OtherNotePage>("ScreenNameTestNotePage"));
  EXPECT_EQ(rt::takeRefusedRegistrations(),
            (std::vector<std::string>{"ScreenNameTestNotePage", "ScreenNameTestNotePage"}));
  auto made = ui::makeScreen(NoteInputs::kNotePage);
  EXPECT_NE(std::dynamic_pointer_cast<NotePage>(made), nullptr) << "the first class still answers";

  // Having been refused under one name does not bar a class from another, and repeating the same
  // pair of name and class is accepted.
  EXPECT_TRUE(registry.registerClass<OtherNotePage>("ScreenNameTestOtherPage"));
  EXPECT_TRUE(registry.registerClass<OtherNotePage>("ScreenNameTestOtherPage"));
  EXPECT_TRUE(rt::takeRefusedRegistrations().empty());
}

}  // namespace
