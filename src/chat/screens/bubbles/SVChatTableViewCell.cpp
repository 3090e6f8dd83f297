/*
 * Turns one table row into views. setMessage stores the row and rebuilds everything through
 * loadMessageContentView, which branches on the row's class. The public fields are copied into the
 * message view during that rebuild, so the owner must fill them before calling setMessage; later
 * changes reach the view only at the next rebuild.
 */
#include "chat/screens/bubbles/SVChatTableViewCell.h"

#include "chat/media/SVChatHelper.h"
#include "chat/screens/bubbles/BubbleSupport.h"
#include "chat/screens/bubbles/ChatDateRow.h"
#include "platform/ui/views/Label.h"

std::shared_ptr<SVChatTableViewCell> SVChatTableViewCell::create() {
  auto cell = make<SVChatTableViewCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return cell;
}

void SVChatTableViewCell::setMessage(const std::shared_ptr<rt::Object>& row) {
  message_ = row;
  loadMessageContentView();
}

void SVChatTableViewCell::loadMessageContentView() {
  setBackgroundColor(ui::Color::clear());
  auto content = contentView();
  // Loops over a copy, because removing a view changes the list of subviews.
  for (const auto& old : std::vector<std::shared_ptr<ui::View>>(content->subviews())) old->removeFromSuperview();
  contentBubble_.reset();
  const double width = BubbleSupport::screenWidth();

  if (auto date = std::dynamic_pointer_cast<ChatDateRow>(message_)) {
    const std::string text = SVChatHelper::getChatDate(date->seconds);
    // Measured at size 13 but drawn at 11, so the label has room to spare. A measured width of 60
    // gives a label 60 wide in a pill 70 wide, 5 points on each side.
    const double w = BubbleSupport::measure(text, ui::Font::systemFont(13), {1e9, 1e9}).width;
    auto pill = ui::ImageView::create(nullptr);
    pill->setFrame({{width / 2 - (w + 20) / 2, 8}, {w + 10, 20}});
    pill->setClipsToBounds(true);
    pill->layer().setCornerRadius(4);
    pill->setBackgroundColor(ui::Color::rgb255(201, 201, 201));
    auto label = ui::Label::create({{5, 0}, {w, 20}});
    label->setText(text);
    label->setTextColor(ui::Color::whiteColor());
    label->setFont(ui::Font::systemFont(11));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    pill->addSubview(label);
    content->addSubview(pill);
    return;
  }
  auto message = std::dynamic_pointer_cast<MessageData>(message_);
  if (!message) return;
  const int kind = message->contentType;
  // Only a starting height.
  const double h0 = (kind == 1 || kind == 14) ? 100 : 40;
  auto view = SVChatContentBaseView::viewForContentType(kind, {{0, 0}, {width, h0}});
  if (!view) return;
  view->setModel(model);
  view->setType(type);
  view->setIndex(index);
  view->setDataArray(chatDataArray.lock());
  // The voice playback state goes only to kinds not listed here.
  if (kind != 14 && kind != 4 && kind != 5 && kind != 13 && kind != 6 && kind != 7 && kind != 8 && kind != 10) {
    view->setAvPlay(audioPlayer);
    view->setVoiceDownloadingArray(voiceDownloadingArray.lock());
    view->setVoiceAnimationView(voiceAnimationView.lock());
    view->setLastVoicePath(lastVoicePath);
  }
  // Comes after the setters so the view has its shared state while it builds.
  view->setMessage(message);
  contentBubble_ = view;
  content->addSubview(view);
}
