#pragma once

// An object that the keyed archiver can write and re-create. A Codable class
// names itself through className() and registers a factory under that name with
// rt::ClassRegistry, so that KeyedUnarchiver makes a fresh instance and hands it
// the archived fields through initWithCoder(). Thread rules are the subclass's.

#include "platform/runtime/core/Object.h"

namespace rt {

class KeyedArchiver;
class KeyedUnarchiver;

class Codable : public Object {
 public:
  // Writes the object's fields, each under a key of its own.
  virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
  // Reads them back into a freshly made instance; missing keys read as empty.
  virtual void initWithCoder(KeyedUnarchiver& coder) = 0;
};

}  // namespace rt
