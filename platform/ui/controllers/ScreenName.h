#pragma once

// ui::ScreenName<Inputs>: the class name of a screen that other screens make
// by name through rt::ClassRegistry, typed with the one inputs interface the
// screen takes. A screen declares its name once, beside its inputs interface:
//
//   class WebPageInputs {
//    public:
//     static inline const ui::ScreenName<WebPageInputs> kMenuPage{"SVMenuWebViewController"};
//     virtual ~WebPageInputs() = default;
//     ...
//   };
//
// The class registered under the name derives from ui::ViewController and
// from Inputs (which has a virtual destructor). Every opener makes the screen
// through ui::makeScreen(name, fill), so it fills that interface and no
// other. Each declared name is listed by declaredScreens() from the program's
// start, so a test can install the client's areas and check that every name
// is registered and that the object made for it takes its inputs.
//
// Declaring is thread-safe (static initialisation); making is main thread
// only. A name nobody registered, or an object that is no screen or does not
// take the inputs, makes no screen and is recorded among the missed class
// names (rt::takeMissedClassNames), the latter as "<name> (not <inputs>)".

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/runtime/core/Object.h"
#include "platform/ui/controllers/ViewController.h"

namespace ui {

struct DeclaredScreen {
  std::string className;
  std::string inputsName;  // the inputs interface, demangled
  std::function<bool(const rt::Object& made)> takesInputs;
};

// Every screen name declared in the program, in the order of declaration (a
// name declared in several translation units is listed once).
std::vector<DeclaredScreen> declaredScreens();
void declareScreen(DeclaredScreen screen);
std::string demangledName(const std::type_info& type);
// Records that the object made for `className` is no screen taking `inputs`.
void noteScreenWithoutInputs(const std::string& className, const std::type_info& inputs);

template <class Inputs>
class ScreenName {
 public:
  explicit ScreenName(const char* className) : className_(className) {
    declareScreen({className_, demangledName(typeid(Inputs)),
                   [](const rt::Object& made) { return dynamic_cast<const Inputs*>(&made) != nullptr; }});
  }
  const std::string& className() const { return className_; }

 private:
  std::string className_;
};

// Makes the screen registered under `name` and lets `fill` set its inputs
// before the screen loads its view. Null when nothing is registered under
// the name or what is made is no screen taking Inputs (recorded as missed).
template <class Inputs>
std::shared_ptr<ViewController> makeScreen(const ScreenName<Inputs>& name,
                                           const std::type_identity_t<std::function<void(Inputs&)>>& fill = nullptr) {
  auto made = rt::ClassRegistry::shared().create(name.className());
  if (!made) return nullptr;
  auto screen = std::dynamic_pointer_cast<ViewController>(made);
  auto* inputs = dynamic_cast<Inputs*>(made.get());
  if (!screen || !inputs) {
    noteScreenWithoutInputs(name.className(), typeid(Inputs));
    return nullptr;
  }
  if (fill) fill(*inputs);
  return screen;
}

}  // namespace ui
