#pragma once

// BlogDetailInputs: what the blog list hands to one blog entry's page
// ("SVMSMeBlogDetailViewController"), made by its typed name (kScreen,
// through ui::makeScreen) because the page lives with the friend zone's
// rich-text screens: the entry (an SVUserBlog), the owner's id as text and
// the owner's profile (an SVModelMeInfo) for the author's name and avatar.
// The class registered under that name derives from ui::ViewController and
// from this. Main thread only.

#include <memory>
#include <string>

#include "foundation/model/ModelObject.h"
#include "platform/ui/controllers/ScreenName.h"

class BlogDetailInputs {
 public:
  static inline const ui::ScreenName<BlogDetailInputs> kScreen{"SVMSMeBlogDetailViewController"};
  virtual ~BlogDetailInputs() = default;

  std::shared_ptr<ModelObject> blog;
  std::string userID;
  std::shared_ptr<ModelObject> userInfo;
};
