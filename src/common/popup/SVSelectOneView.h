#pragma once

// SVSelectOneView: a dimmed one-of-n chooser: a box of rows (150 points
// wide, 40 per row) over a black veil at alpha 0.4 below the bars. A tap on a
// row tells the delegate the row's index and the chooser's `type`, then the
// chooser removes itself. A touch on the veil closes it without an answer,
// except for type 2, which stays until a row is chosen (and fills the screen
// below the bars with its box centred).
//
// Made with create(texts, type); the caller sets the delegate (held weakly)
// and adds it to its view, which owns it. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

class SVSelectOneViewDelegate {
 public:
  virtual ~SVSelectOneViewDelegate() = default;
  virtual void getSelectIndex(int index, int withType) = 0;
};

class SVSelectOneView : public ui::View {
 public:
  static constexpr int kTypeStaysOpen = 2;

  static std::shared_ptr<SVSelectOneView> create(const std::vector<std::string>& texts, int type);
  virtual void initWithArray(const std::vector<std::string>& texts, int type);
  std::string className() const override { return "SVSelectOneView"; }

  int type() const { return type_; }
  std::shared_ptr<SVSelectOneViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVSelectOneViewDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<ui::ImageView>& box() const { return box_; }
  const std::vector<std::shared_ptr<ui::Button>>& rows() const { return rows_; }

  // A row was chosen.
  void slectWhich(ui::Button& row);
  void touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;

 private:
  int type_ = 0;
  std::weak_ptr<SVSelectOneViewDelegate> delegate_;
  std::shared_ptr<ui::ImageView> box_;
  std::vector<std::shared_ptr<ui::Button>> rows_;
};
