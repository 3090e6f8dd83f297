#pragma once

// Base of the program's shared-object classes. SObject of this base answers
// nothing and free does nothing; so does a subclass that does not declare its
// own (one whose objects are made one by one). A subclass that keeps one shared
// instance answers it from SObject (made on first use under a lock, then its
// init() run when it has one) and forgets it in free, so that the next SObject
// makes a new one; ShareOf<Self> gives it both, through
// SharedInstance<Self>. A reset (rt::Singletons) frees every instance.
// Thread-safe.

#include <memory>
#include <string>

#include "foundation/support/SharedInstance.h"
#include "platform/runtime/core/Object.h"

class SVShare : public rt::Object {
 public:
  std::string className() const override { return "SVShare"; }

  static std::shared_ptr<SVShare> SObject() { return nullptr; }
  static void free() {}
};

template <typename Self>
class ShareOf : public SVShare {
 public:
  static std::shared_ptr<Self> SObject() {
    return SharedInstance<Self>::get([] {
      auto instance = std::make_shared<Self>();
      if constexpr (requires { instance->init(); }) instance->init();
      return instance;
    });
  }
  static void free() { SharedInstance<Self>::free(); }
};
