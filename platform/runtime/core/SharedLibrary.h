#pragma once

// SharedLibrary: a system library loaded with dlopen when first needed rather
// than when the program starts, so that a run that never needs it never maps
// it (and the libraries it brings). The library stays loaded until the
// process ends. Thread-safe: dlopen and dlsym are.

#include <string>
#include <utility>

#include "platform/runtime/core/Status.h"

namespace rt {

class SharedLibrary {
 public:
  // Loads `name` (a file name the dynamic linker searches for, or a path);
  // the error names the library and says why it could not be loaded.
  static Result<SharedLibrary> open(const std::string& name);

  // Fills `function` with the library's `symbol`; an error when it has none.
  template <typename Function>
  Status resolve(const char* symbol, Function& function) const {
    auto address = find(symbol);
    if (!address.ok()) return address.status();
    function = reinterpret_cast<Function>(*address);
    return Status::OK();
  }

  const std::string& name() const { return name_; }

 private:
  SharedLibrary(std::string name, void* handle) : name_(std::move(name)), handle_(handle) {}
  Result<void*> find(const char* symbol) const;

  std::string name_;
  void* handle_ = nullptr;
};

}  // namespace rt
