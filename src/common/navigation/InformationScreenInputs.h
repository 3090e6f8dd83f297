#pragma once

// InformationScreenInputs: what a screen hands to the relation detail page
// ("SVURInformationVC"), which it makes by class name through
// rt::ClassRegistry so that screens of every area can open it without its
// header. The class registered under that name derives from
// ui::ViewController and from this; the opener sets the fields before it
// pushes the page.
//
// type: 0, 1 and 10 a person (10 from a member list, the phone book or a
// member of the page itself; 1 from the family list), 2 a class, 3 a group,
// 4 a discussion, 8 a public account; 5, 6, 7 and 9 the chat details of a
// class, a group, a discussion and a friend. The records are the relation
// models (SVFriendModel or SVDiscussionMember, SVModelClassInfo,
// SVModelGroupInfo, SVModelDiscussInfo, SVModelPublic):
//   types 0-4, 8, 9: model;  5: classInfo and friends (the class members);
//   6: groupInfo and friends (the group members);  7: discussion and members.
// friends and isMe are taken and not consulted: the page compares user ids.
// Main thread only.

#include <memory>

#include "foundation/model/SVModel.h"
#include "foundation/model/SVModels.h"

class InformationScreenInputs {
 public:
  static constexpr const char* kClassName = "SVURInformationVC";

  virtual ~InformationScreenInputs() = default;

  int type = 0;
  std::shared_ptr<SVModel> model;
  std::shared_ptr<SVModels> friends;
  std::shared_ptr<SVModels> members;
  std::shared_ptr<SVModel> discussion;
  std::shared_ptr<SVModel> classInfo;
  std::shared_ptr<SVModel> groupInfo;
  bool isMe = false;
};
