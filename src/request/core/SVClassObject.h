#pragma once

// The class object of a class that is used only through its class
// operations (request handles, reply analysers): one stateless shared
// instance per class T, reached as a pointer to its base class and made on
// first use. It holds no state, so no reset is needed. Thread-safe.

#include <memory>

template <typename Base, typename T = Base>
const std::shared_ptr<const Base>& svClassObject() {
  static const std::shared_ptr<const Base> object = std::make_shared<const T>();
  return object;
}
