#pragma once

// ChildBindings: the signed-in user's children in the family list and which
// of them are bound for child location, as the relation store keeps them
// (a bound child's family entry is stored with group-or-class type 10). The
// location screens record a binding here only once the location service
// accepted it.
//
// Plain calls on the calling thread (the store serialises its statements);
// with no store bound they read as nothing and record nothing.

#include <memory>
#include <string>

#include "relations/model/SVFriendModel.h"

namespace relations {

class ChildBindings {
 public:
  // The user's sons and daughters of the family list, sons first; null with no store.
  static std::shared_ptr<SVFriendModels> children();
  // Records the family member as a bound child; false when not stored.
  static bool recordBound(const std::string& userId);
  // Forgets the binding, keeping the family member; false when there was none.
  static bool recordReleased(const std::string& userId);
};

}  // namespace relations
