#pragma once

// What the contacts screens hand to the relation screens they open by class
// name through rt::ClassRegistry (the new-relation list, the class, school
// and group lists, the member list, the public-account lists, the person
// detail page, the add-friend menu), so that they do not depend on those
// screens' headers; the conversation screen takes ConversationScreenInputs
// (src/common/navigation) instead. A class registered under one of
// these names that derives from ContactsScreenInputs receives its fields;
// others are shown with their title only. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/navigation/InformationScreenInputs.h"
#include "foundation/model/SVModel.h"
#include "relations/model/SVDiscussionMember.h"
#include "relations/model/SVFriendModel.h"

class SVSelectUserScrollView;

class ContactsScreenInputs {
 public:
  static constexpr const char* kNewFriend = "SVURNewFriendController";
  static constexpr const char* kClassList = "SVURClassController";
  static constexpr const char* kMemberList = "SVURMemberListController";
  static constexpr const char* kServiceList = "SVURServiceController";
  static constexpr const char* kInformation = InformationScreenInputs::kClassName;
  static constexpr const char* kAddFriend = "SVURAddFriendVC";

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

  // Told after an opener replaced `members` of a shown screen (the picker
  // after adding people to a discussion): the relation detail page shows
  // them again (its header and table). Nothing by default.
  virtual void membersDidChange() {}
};
