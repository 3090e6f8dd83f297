/*
 * Keeps a process-wide list of declared screens behind a mutex and turns type information into
 * readable names. Declarations append to the list, readers get a copy, and the demangled inputs
 * name serves both as part of an entry's identity and in the record of a mismatch.
 */
#include "platform/ui/controllers/ScreenName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>

#include "platform/runtime/core/ClassRegistryMisses.h"
#include "platform/runtime/core/UntilExit.h"

namespace ui {

namespace {

struct DeclaredScreens {
  std::mutex mutex;  // guards screens
  std::vector<DeclaredScreen> screens;
};

DeclaredScreens& declared() { return rt::untilExit<DeclaredScreens>(); }

}  // namespace

std::vector<DeclaredScreen> declaredScreens() {
  auto& all = declared();
  std::lock_guard lock(all.mutex);
  // The copy is made while the lock is still held, so callers can walk it without locking.
  return all.screens;
}

void declareScreen(DeclaredScreen screen) {
  auto& all = declared();
  std::lock_guard lock(all.mutex);
  for (const auto& known : all.screens) {
    // Both names must match to count as a repeat; one class name declared with two inputs types
    // gives two entries.
    if (known.className == screen.className && known.inputsName == screen.inputsName) return;
  }
  all.screens.push_back(std::move(screen));
}

std::string demangledName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // Falls back to the raw type name when demangling fails.
  std::string result = status == 0 && name ? name : type.name();
  // __cxa_demangle allocates the buffer with malloc, so it is released with free, which also
  // accepts null.
  std::free(name);
  return result;
}

void noteScreenWithoutInputs(const std::string& className, const std::type_info& inputs) {
  rt::noteMissedClassName(className + " (not " + demangledName(inputs) + ")");
}

}  // namespace ui
