#include "platform/runtime/core/SharedLibrary.h"

#include <dlfcn.h>

namespace rt {

namespace {

constexpr const char* kDomain = "SharedLibrary";

std::string lastError() {
  const char* error = dlerror();
  return error ? error : "unknown error";
}

}  // namespace

Result<SharedLibrary> SharedLibrary::open(const std::string& name) {
  // Never unloaded: libraries such as SDL keep threads and allocations of their own.
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) return Status::Error(kDomain, 1, "cannot load " + name + ": " + lastError());
  return SharedLibrary(name, handle);
}

Result<void*> SharedLibrary::find(const char* symbol) const {
  dlerror();
  void* address = dlsym(handle_, symbol);
  if (!address) return Status::Error(kDomain, 2, name_ + " has no " + symbol + ": " + lastError());
  return address;
}

}  // namespace rt
