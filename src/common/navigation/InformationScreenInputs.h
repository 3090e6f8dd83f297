#pragma once

// InformationScreenInputs: what a screen hands to the relation detail page
// ("SVURInformationVC"), which it makes by its typed name (kScreen, through
// ui::makeScreen) so that screens of every area can open it without its
// header. The class registered under that name derives from
// ui::ViewController and from this; the opener sets the fields before it
// pushes the page. kClassName is the same name as text, for openers of
// other areas that still make the page through the registry.
//
// type: the kind of page (PageType): a person (kPersonPage; kFamilyPage from
// the family list; kMemberPage from a member list, the phone book or a member
// of the page itself), a class, a group, a discussion, a public account, or
// the chat details of a class, a group, a discussion or a friend. The records
// are the relation models (SVFriendModel or SVDiscussionMember,
// SVModelClassInfo, SVModelGroupInfo, SVModelDiscussInfo, SVModelPublic):
//   person, class, group, discussion, account and friend chat pages: model;
//   class chat: classInfo and friends (the class members);
//   group chat: groupInfo and friends (the group members);
//   discussion chat: discussion and members.
// friends and isMe are taken and not consulted: the page compares user ids.
// Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "foundation/model/SVModel.h"
#include "foundation/model/SVModels.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ScreenName.h"
#include "platform/ui/controllers/ViewController.h"

class InformationScreenInputs {
 public:
  static constexpr const char* kClassName = "SVURInformationVC";
  static inline const ui::ScreenName<InformationScreenInputs> kScreen{kClassName};

  // The page's kinds. The numbers are the page types the QR cards and the
  // older openers carry, so they stay as they are.
  enum PageType : int {
    kPersonPage = 0,
    kFamilyPage = 1,
    kClassPage = 2,
    kGroupPage = 3,
    kDiscussionPage = 4,
    kClassChatPage = 5,
    kGroupChatPage = 6,
    kDiscussionChatPage = 7,
    kPublicAccountPage = 8,
    kFriendChatPage = 9,
    kMemberPage = 10,
  };

  virtual ~InformationScreenInputs() = default;

  // Makes the page by name, lets `fill` set its inputs (before the page
  // loads), gives it `title` when not empty, hides the bottom bar and pushes
  // it, animated. The page, or null without a navigation controller or a
  // registered page.
  static std::shared_ptr<ui::ViewController> push(const std::shared_ptr<ui::NavigationController>& navigation,
                                                  const std::function<void(InformationScreenInputs&)>& fill,
                                                  const std::string& title = "") {
    if (!navigation) return nullptr;
    auto page = ui::makeScreen(kScreen, fill);
    if (!page) return nullptr;
    if (!title.empty()) page->setTitle(title);
    page->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(page, true);
    return page;
  }

  // The opener changed `members` (a discussion's members after the picker
  // added some): the page shows them again.
  virtual void membersDidChange() {}

  PageType type = kPersonPage;
  std::shared_ptr<SVModel> model;
  std::shared_ptr<SVModels> friends;
  std::shared_ptr<SVModels> members;
  std::shared_ptr<SVModel> discussion;
  std::shared_ptr<SVModel> classInfo;
  std::shared_ptr<SVModel> groupInfo;
  bool isMe = false;
};
