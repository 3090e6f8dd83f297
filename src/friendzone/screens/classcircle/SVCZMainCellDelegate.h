#pragma once

// SVCZMainCellDelegate: what a class-circle post cell reports to the screen
// that shows it: a button (its action code: 0 like, 1 comment, 2 forward,
// 3 delete, 4 the author) and a tapped run of its texts (the run's text and
// group kind: 1 topic, 2 link, 3 link of the service's own sites).

#include <memory>
#include <string>

class SVCZTalkModel;

class SVCZMainCellDelegate {
 public:
  enum Action { kLike = 0, kComment = 1, kForward = 2, kDelete = 3, kAuthor = 4 };
  virtual ~SVCZMainCellDelegate() = default;
  virtual void onBtnTouch(const std::shared_ptr<SVCZTalkModel>& post, int type) = 0;
  virtual void onLabelTouch(const std::string& text, int type) = 0;
};
