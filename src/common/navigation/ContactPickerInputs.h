#pragma once

// ContactPickerInputs: what a screen hands to the contacts picker
// ("SVURContactViewController"), which it makes by its typed name (kScreen,
// through ui::makeScreen) so that screens of other areas need not include
// the contacts screens: the picker mode (`type`; 1 starts a discussion from
// a friend's chat details, 2 adds people to `discussion`, 6 chooses
// receivers), the discussion and its present members, the ids already
// chosen elsewhere, and the block that hears the receivers' kind (2:
// classes, else people) and their ids. The contacts screen derives from it.
// kClassName is the same name as text, for openers of other areas that
// still make the picker through the registry. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/model/SVModel.h"
#include "foundation/model/SVModels.h"
#include "platform/ui/controllers/ScreenName.h"

class ContactPickerInputs {
 public:
  static constexpr const char* kClassName = "SVURContactViewController";
  static inline const ui::ScreenName<ContactPickerInputs> kScreen{kClassName};
  static constexpr int kStartDiscussion = 1;
  static constexpr int kAddToDiscussion = 2;
  static constexpr int kChooseReceivers = 6;
  using ResendBlock = std::function<void(int kind, const std::vector<std::string>& ids)>;
  virtual ~ContactPickerInputs() = default;

  int type = 0;
  ResendBlock resendBlock;
  // The discussion people are added to (an SVModelDiscussInfo) and the
  // people already in it or already chosen (the person of a friend's chat
  // details when a discussion starts there).
  std::shared_ptr<SVModel> discussion;
  std::shared_ptr<SVModels> members;
  // Ids the picker shows as chosen (the family binding's present members).
  std::vector<std::string> userIdArray;
};
