#pragma once

// rt::untilExit<T>(): the one object of type T for the whole process, made on
// first use (thread-safe) and never destroyed, so that threads still running
// while the process exits, and exit handlers, find it intact. Give each such
// object a type of its own (a slot struct); the object is reset, where it
// needs to be, through rt::Singletons, never by destruction.

namespace rt {

template <typename T>
T& untilExit() {
  static T* const object = new T();  // never destroyed, on purpose
  return *object;
}

}  // namespace rt
