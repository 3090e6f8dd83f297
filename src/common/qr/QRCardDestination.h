#pragma once

// What a scanned card hands to the detail page it opens (made through
// ui::makeScreen with InformationScreenInputs): the card's kind and id, from
// which the page makes its record, since common cannot make the relation
// records. The relation detail page implements it beside its inputs.

#include <string>

#include "common/navigation/InformationScreenInputs.h"

class QRCardDestination {
 public:
  virtual ~QRCardDestination() = default;
  // `type`: "personal", "group" or "publicnum"; `infoType`: the detail page's
  // kind (a person, a group or a public account).
  virtual void setCard(const std::string& type, const std::string& id,
                       InformationScreenInputs::PageType infoType) = 0;
};
