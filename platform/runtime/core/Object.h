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
#include <typeindex>
#include <typeinfo>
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
//
// A name belongs to its first registration. Registering it again from the
// same place (the same class, or the same factory expression) is a no-op, so
// installers may run more than once; a registration from anywhere else is
// refused (false), logged and recorded for takeRefusedRegistrations(): a
// second class can never stand in under a name that another one owns.
class ClassRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Object>()>;

  static ClassRegistry& shared();

  // `make` returns a std::shared_ptr to an Object (or a class derived from it).
  template <typename MakeFunction>
  bool registerClass(const std::string& name, MakeFunction make) {
    return registerFactory(name, std::type_index(typeid(MakeFunction)), Factory(std::move(make)));
  }
  template <typename T>
  bool registerClass(const std::string& name) {
    return registerFactory(name, std::type_index(typeid(T)),
                           [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); });
  }
  bool isRegistered(const std::string& name) const;
  // A new instance of the named class, or nullptr when the name is unknown.
  std::shared_ptr<Object> create(const std::string& name) const;
  std::vector<std::string> classNames() const;

 private:
  struct Registration {
    std::type_index origin;
    Factory factory;
  };
  bool registerFactory(const std::string& name, std::type_index origin, Factory factory);

  mutable std::mutex mutex_;  // guards factories_
  std::map<std::string, Registration> factories_;
};

}  // namespace rt
