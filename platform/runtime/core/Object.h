#pragma once

// Root of the objects that the program re-creates by class name (models read
// back from the model cache, archived objects) or passes as the object of a
// notification. Each such class names itself and registers a factory under
// that name with ClassRegistry.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rt {

class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  // The class name as the wire, the stores and the archives know it ("SVUser").
  virtual std::string className() const { return "Object"; }
  // A short human-readable text, for logs and test failures.
  virtual std::string description() const;
};

// Factories by class name. Thread-safe. Registration is explicit (a static
// library drops self-registering objects nobody references): each area has a
// function that registers its classes, called before their first lookup.
class ClassRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Object>()>;

  static ClassRegistry& shared();

  void registerClass(const std::string& name, Factory factory);
  template <typename T>
  void registerClass(const std::string& name) {
    registerClass(name, [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); });
  }
  bool isRegistered(const std::string& name) const;
  // A new instance of the named class, or nullptr when the name is unknown.
  std::shared_ptr<Object> create(const std::string& name) const;
  std::vector<std::string> classNames() const;

 private:
  mutable std::mutex mutex_;  // guards factories_
  std::map<std::string, Factory> factories_;
};

}  // namespace rt
