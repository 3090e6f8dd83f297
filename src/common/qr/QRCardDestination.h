#pragma once

// A screen that a scanned code opens by class name (the relation pages, the
// user's own card screen): it is made through rt::ClassRegistry and told which
// card it shows before it is pushed. Screens of the areas that own those pages
// implement it.

#include <string>

class QRCardDestination {
 public:
  virtual ~QRCardDestination() = default;
  // `type`: "personal", "group" or "publicnum"; `infoType`: the detail page's
  // kind (0 a person, 3 a group, 8 a public account).
  virtual void setCard(const std::string& type, const std::string& id, int infoType) = 0;
};
