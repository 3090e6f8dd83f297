#pragma once

// FriendZoneShareInputs: what an opener hands to the friend-zone composer
// ("SVFZSendMsgViewController"), made by class name so that screens of other
// areas open it without its header. hiddenBtnSelect: no "同时发送到班级圈"
// choice; shareContent and shareImage prefill the text and the photo grid;
// forwardModel: a link to forward (the composer then takes no photos or
// voice, and ignores the share fields). Main thread only.

#include <memory>
#include <string>

#include "foundation/model/friendzone/SVFZContentModel.h"
#include "platform/ui/controllers/ScreenName.h"
#include "platform/ui/graphics/Image.h"

class FriendZoneShareInputs {
 public:
  static constexpr const char* kClassName = "SVFZSendMsgViewController";
  static inline const ui::ScreenName<FriendZoneShareInputs> kScreen{kClassName};
  virtual ~FriendZoneShareInputs() = default;

  bool hiddenBtnSelect = false;
  std::string shareContent;
  std::shared_ptr<ui::Image> shareImage;
  std::shared_ptr<SVFZResModel> forwardModel;
};
