#pragma once

// What the relation screens hand to the relation screens they open by their
// typed names (through ui::makeScreen): the new-relation list, the class,
// school and group lists, the member list, the public-account lists, the
// search by id, so that they do not depend on those
// screens' headers. The detail page takes InformationScreenInputs, the
// picker ContactPickerInputs and the conversation screen
// ConversationScreenInputs (src/common/navigation) instead. Each class
// registered under one of these names derives from ContactsScreenInputs.
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/model/SVModel.h"
#include "platform/ui/controllers/ScreenName.h"
#include "relations/model/SVDiscussionMember.h"
#include "relations/model/SVFriendModel.h"

class SVSelectUserScrollView;

class ContactsScreenInputs {
 public:
  // The new-relation list's name as text, for the shell's tests.
  static constexpr const char* kNewFriend = "SVURNewFriendController";
  static inline const ui::ScreenName<ContactsScreenInputs> kNewFriendList{kNewFriend};
  static inline const ui::ScreenName<ContactsScreenInputs> kClassList{"SVURClassController"};
  static inline const ui::ScreenName<ContactsScreenInputs> kMemberList{"SVURMemberListController"};
  static inline const ui::ScreenName<ContactsScreenInputs> kServiceList{"SVURServiceController"};
  // The search by id; `type` is the kind searched.
  static inline const ui::ScreenName<ContactsScreenInputs> kSearchById{"SVURSearchAllTypeRelation"};

  using ResendBlock = std::function<void(int kind, const std::vector<std::string>& ids)>;

  virtual ~ContactsScreenInputs() = default;

  // The list kind, the detail page's information type, or the chat type.
  int type = 0;
  // The picker mode the opener runs in.
  int comeFrom = 0;
  int noticeType = 0;
  // The person, class, group or discussion shown.
  std::shared_ptr<SVModel> model;
  std::shared_ptr<SVDiscussionMembers> members;
  // The picker strip's chosen people, and the strip itself.
  std::shared_ptr<SVFriendModels> friends;
  std::weak_ptr<SVSelectUserScrollView> scrollView;
  std::vector<std::string> userIdArray;
  ResendBlock resendBlock;
  // The group category the search by id looks in.
  std::string searchGroupCode;

  // Told after an opener replaced `members` of a shown screen (the picker
  // after adding people to a discussion): the relation detail page shows
  // them again (its header and table). Nothing by default.
  virtual void membersDidChange() {}
};
