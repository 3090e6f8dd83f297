#pragma once

// SVChatTableViewCell: the one cell of the conversation table. A row is a
// date (ChatDateRow: a grey pill with the time) or a MessageData, for which
// the cell builds the message view of its content type, hands it the
// screen's shared state and adds it. Every setMessage discards the previous
// row's views. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "chat/screens/bubbles/SVChatContentBaseView.h"
#include "platform/ui/scroll/TableViewCell.h"

class SVChatTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "SVChatCell";
  static constexpr double kDateRowHeight = 40;

  static std::shared_ptr<SVChatTableViewCell> create();
  std::string className() const override { return "SVChatTableViewCell"; }

  void setMessage(const std::shared_ptr<rt::Object>& row);
  const std::shared_ptr<rt::Object>& message() const { return message_; }
  void loadMessageContentView();
  // The message view of the row (null for a date row or an empty row).
  const std::shared_ptr<SVChatContentBaseView>& contentBubble() const { return contentBubble_; }

  std::shared_ptr<rt::Object> model;
  int type = 0;
  std::weak_ptr<SVChatContentBaseView::Rows> chatDataArray;
  int index = 0;
  std::weak_ptr<std::vector<std::string>> voiceDownloadingArray;
  std::shared_ptr<audio::AudioPlayer> audioPlayer;
  std::weak_ptr<ui::ImageView> voiceAnimationView;
  std::string lastVoicePath;

 private:
  std::shared_ptr<rt::Object> message_;
  std::shared_ptr<SVChatContentBaseView> contentBubble_;
};
