#pragma once

// SVAddRelationView: the full-screen panel that collects what a relation
// request carries besides its target: a verification message (at most 60
// characters) and, for a class join (type 0) or a family binding (1), the
// role or relation chosen from a drop-down (relations offered by the target's
// sex). Types 2 and 3 head the panel with the person or the class instead and
// send code 0. "发送" tells the delegate the text and the code, then closes;
// with no choice made for types 0 and 1 it does nothing.
//
// Made with SVAddRelationView::create(type, sourceInfo), a record answering
// "sex", "avatar", "userName", "userId" (a person) or "classLogo",
// "className", "classId" (a class) in its dictionary form; the caller adds it
// over its window. Main thread only; the delegate is held weakly. It removes
// itself once its closing animation ends.

#include <memory>
#include <string>
#include <vector>

#include "foundation/model/ModelObject.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "relations/screens/verify/SVAddRelationViewDelegate.h"

class SVAddRelationView : public ui::View, public ui::TextViewDelegate {
 public:
  static constexpr int kSelectButtonTag = 1299;
  static constexpr std::size_t kMessageLimit = 60;
  static constexpr const char* kPlaceholder = "请输入验证信息";

  static std::shared_ptr<SVAddRelationView> create(int type, const std::shared_ptr<ModelObject>& sourceInfo);
  std::string className() const override { return "SVAddRelationView"; }
  // Shown in a window, the message field takes the keyboard.
  void didMoveToWindow() override;

  std::shared_ptr<SVAddRelationViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVAddRelationViewDelegate>& delegate) { delegate_ = delegate; }

  void loadRelationWithType(int type);
  bool isManOrWoman() const;
  void dismiss();
  void clickSelectRelation();
  void clickContentRelation(int index);
  void clickBackGroundButton();
  void clickCancelButton() { dismiss(); }
  void clickSendButton();
  void textViewDidBeginEditing(ui::TextView& textView) override;
  void textViewDidChange(ui::TextView& textView) override;

  int type() const { return type_; }
  const std::vector<std::string>& identityArray() const { return identityArray_; }
  const std::vector<std::string>& codeArray() const { return codeArray_; }
  int lastSelectRelation() const { return lastSelectRelation_; }
  bool isRelationShow() const { return isRelationShow_; }
  const std::shared_ptr<ui::TextView>& messageTextView() const { return messageTextView_; }
  const std::shared_ptr<ui::Label>& alertLabel() const { return alertLabel_; }
  const std::shared_ptr<ui::Button>& selectRelation() const { return selectRelation_; }
  const std::shared_ptr<ui::ImageView>& testingBackground() const { return testingBackground_; }
  const std::shared_ptr<ui::Button>& backGroundButton() const { return backGroundButton_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }
  // The drop-down's entry buttons while it is open.
  const std::vector<std::shared_ptr<ui::Button>>& entryButtons() const { return entryButtons_; }

 private:
  std::shared_ptr<SVAddRelationView> self();
  void build(int type, const std::shared_ptr<ModelObject>& sourceInfo);
  void buildHeader();
  void closeRelation();

  int type_ = 0;
  rt::Json source_;
  std::vector<std::string> identityArray_;
  std::vector<std::string> codeArray_;
  int lastSelectRelation_ = 0;
  bool isRelationShow_ = false;
  bool closing_ = false;
  std::weak_ptr<SVAddRelationViewDelegate> delegate_;
  std::shared_ptr<ui::TextView> messageTextView_;
  std::shared_ptr<ui::Label> alertLabel_;
  std::shared_ptr<ui::Button> selectRelation_;
  std::shared_ptr<ui::ImageView> testingBackground_;
  std::shared_ptr<ui::Button> backGroundButton_;
  std::shared_ptr<ui::Button> cancelButton_;
  std::shared_ptr<ui::Button> sendButton_;
  std::shared_ptr<ui::ImageView> dropDown_;
  std::vector<std::shared_ptr<ui::Button>> entryButtons_;
};
