#pragma once

// SVHorizonView: the strip of chosen receivers along the bottom of a
// group-send picker: over the background "send_much-bg.png", the avatars of
// the entries of a shared list (a UserInfo's avatar or a GroupInfo's class
// avatar, loaded from their addresses over the placeholder
// "svfz_icon_header"), one square of the strip's height each, with a clear
// button ("sendMuch_delete.png") after the last one, and a send button on
// the right titled "发送", or "发送(%d)" with the number of entries.
//
// The list is the caller's, not copied: the strip only shows it, and the
// caller tells it what changed (addRow, deleteRowWithIndex, reloadData...).
// Taps reach the delegate: type 0 with the index of an avatar, 1 the clear
// button, 2 the send button.
//
// Made with create(frame, list); the delegate is held weakly. Main thread only.

#include <memory>
#include <vector>

#include "foundation/store/TableObject.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

class SVHorizonView;

class SVHorizonViewDelegate {
 public:
  virtual ~SVHorizonViewDelegate() = default;
  virtual void horizonViewDelegate(SVHorizonView& /*view*/, long /*index*/, int /*type*/) {}
};

class SVHorizonView : public ui::View {
 public:
  using Entries = std::vector<std::shared_ptr<TableObject>>;
  static constexpr double kSendWidth = 70;
  static constexpr const char* kPlaceholder = "svfz_icon_header";

  static std::shared_ptr<SVHorizonView> create(const ui::Rect& frame, std::shared_ptr<Entries> dataSource);
  std::string className() const override { return "SVHorizonView"; }

  void setDelegate(const std::shared_ptr<SVHorizonViewDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<Entries>& dataSource() const { return dataSource_; }

  // Shows the list's last entry, scrolling so that the clear button stays in sight.
  void addRow();
  void deleteRowWithIndex(long index);
  void reloadData();
  void reloadDataNotAnimation();
  void scrollToEnd();

  const std::shared_ptr<ui::ScrollView>& strip() const { return strip_; }
  const std::vector<std::shared_ptr<ui::Button>>& avatars() const { return avatars_; }
  const std::shared_ptr<ui::Button>& clearButton() const { return clearButton_; }
  const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }

 private:
  void build(std::shared_ptr<Entries> dataSource);
  void layoutRows();
  void tell(long index, int type);

  std::weak_ptr<SVHorizonViewDelegate> delegate_;
  std::shared_ptr<Entries> dataSource_;
  std::shared_ptr<ui::ImageView> background_;
  std::shared_ptr<ui::ScrollView> strip_;
  std::vector<std::shared_ptr<ui::Button>> avatars_;
  std::shared_ptr<ui::Button> clearButton_;
  std::shared_ptr<ui::Button> sendButton_;
};
