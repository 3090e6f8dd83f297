#pragma once

// SVcareHUD: an overlay asking "确定要发送%@的名片到当前聊天?" with "否" and
// "是", filled with the given person's name. It neither sends nor reports:
// name cards go through the contact picker and the member list, which post
// "GetNameCard" to the conversation screen. Either button closes it.
//
// No caller: kept because a conversation screen may ask with it in place of
// an alert. Made with SVcareHUD::create(frame, userModel); main thread only.

#include <memory>
#include <string>

#include "foundation/model/ModelObject.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

class SVcareHUDDelegate {
 public:
  virtual ~SVcareHUDDelegate() = default;
};

class SVcareHUD : public ui::View {
 public:
  static constexpr const char* kQuestion = "确定要发送%@的名片到当前聊天?";

  static std::shared_ptr<SVcareHUD> create(const ui::Rect& frame, const std::shared_ptr<ModelObject>& userModel);
  std::string className() const override { return "SVcareHUD"; }

  // The user's answers: each closes the overlay.
  void doNo();
  void doYes();

  std::shared_ptr<SVcareHUDDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVcareHUDDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<ui::Label>& questionLabel() const { return questionLabel_; }
  const std::shared_ptr<ui::Button>& noButton() const { return noButton_; }
  const std::shared_ptr<ui::Button>& yesButton() const { return yesButton_; }
  const std::shared_ptr<ui::View>& panel() const { return panel_; }

  // The name the question shows: the record's "userName", else "userId", else "".
  static std::string nameOf(const std::shared_ptr<ModelObject>& userModel);

 private:
  void build(const std::shared_ptr<ModelObject>& userModel);

  std::weak_ptr<SVcareHUDDelegate> delegate_;
  std::shared_ptr<ui::View> panel_;
  std::shared_ptr<ui::Label> questionLabel_;
  std::shared_ptr<ui::Button> noButton_;
  std::shared_ptr<ui::Button> yesButton_;
};
