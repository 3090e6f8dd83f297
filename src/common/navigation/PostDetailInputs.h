#pragma once

// PostDetailInputs: what a screen hands to the friend zone's post detail
// ("SVFZCommentViewController"), made by its typed name (kScreen, through
// ui::makeScreen): the post to show and, when the detail is opened for one
// comment, that comment's message id. The class registered under that name
// derives from ui::ViewController and from this. Main thread only.

#include <memory>
#include <string>

#include "foundation/model/friendzone/SVFZContentModel.h"
#include "platform/ui/controllers/ScreenName.h"

class PostDetailInputs {
 public:
  static inline const ui::ScreenName<PostDetailInputs> kScreen{"SVFZCommentViewController"};
  virtual ~PostDetailInputs() = default;

  std::shared_ptr<SVFZContentModel> talkModel;
  std::string commentId_Select;
};
