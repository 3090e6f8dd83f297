/*
 * Lays out a work notice as a white card of fixed width: the title, a line with sender and time,
 * and the description below. Each part is measured first, and the heights add up to the size of
 * the card and the row. setMessage() also keeps the message for tapClick(), which opens the
 * notice's web address if it has one and otherwise a broadcast page built from the message. A long
 * press offers deletion.
 */
#include "chat/screens/bubbles/SVChatWorkNotioceView.h"

#include <limits>

#include "chat/screens/broadcast/BroadcastPageInputs.h"
#include "chat/screens/bubbles/BubbleServices.h"
#include "chat/screens/bubbles/BubbleSupport.h"
#include "chat/screens/bubbles/SVChatMessageStatusView.h"
#include "common/navigation/WebPageInputs.h"
#include "foundation/helpers/SVCommonServe.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/Label.h"

namespace {

std::shared_ptr<ui::Label> noticeLabel(const std::string& text, const ui::Font& font, const ui::Color& color) {
  auto label = ui::Label::create();
  label->setText(text);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

ui::Size SVChatWorkNotioceView::getTextSize(const ui::Font& font, const std::string& text, ui::Size size) {
  return BubbleSupport::measure(text, font, size);
}

void SVChatWorkNotioceView::setMessage(const std::shared_ptr<MessageData>& message) {
  // Null or a message of another type collapses the row to height 0, and the message held so far
  // is left unchanged.
  if (!message || message->contentType != 14) {
    setFrame({{0, 0}, {frame().size.width, 0}});
    return;
  }
  message_ = message;
  msg_ = message;
  if (statusView_) statusView_->setHidden(true);  // the card has no badge
  const SVChatWorkNoticeModel& notice = message->chatWork;
  // Stands for "no limit" in the measuring calls: in height for wrapped text, in width for single
  // lines.
  constexpr double kMax = std::numeric_limits<double>::max();
  backImage_ = ui::ImageView::create(nullptr);
  // The height of 200 is provisional; the real one is set at the end, when all texts have been
  // measured.
  backImage_->setFrame({{20, 8}, {280, 200}});
  backImage_->setBackgroundColor(ui::Color::whiteColor());
  backImage_->layer().setCornerRadius(3);
  backImage_->setClipsToBounds(true);
  backImage_->setUserInteractionEnabled(true);
  addSubview(backImage_);
  // The card keeps the recognizer and this view keeps the card, so a strong pointer in the handler
  // would form a cycle and the view would never be released.
  std::weak_ptr<SVChatWorkNotioceView> weak = std::static_pointer_cast<SVChatWorkNotioceView>(shared_from_this());
  backImage_->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer& r) {
    if (r.state() != ui::GestureRecognizerState::Ended) return;
    if (auto self = weak.lock()) self->tapClick();
  }));
  addBubbleRecognizers(backImage_, false);
  const double cardWidth = 280;

  auto title = noticeLabel(notice.strTitle, ui::Font::systemFont(15), ui::Color::black());
  title->setTextAlignment(ui::TextAlignment::Center);
  title->setNumberOfLines(0);
  // Measured at 260 but shown 270 wide. The slack means the label doesn't need more lines than the
  // height was reckoned for.
  const double titleHeight = getTextSize(title->font(), title->text(), {cardWidth - 20, kMax}).height;
  title->setFrame({{5, 5}, {cardWidth - 10, titleHeight}});
  backImage_->addSubview(title);

  auto sender = noticeLabel(BubbleSupport::senderName(*message), ui::Font::systemFont(13), ui::Color::blue());
  const double senderWidth = getTextSize(sender->font(), sender->text(), {kMax, 20}).width;
  sender->setFrame({{5, titleHeight + 5}, {senderWidth, 20}});
  backImage_->addSubview(sender);

  auto time = noticeLabel(SVCommonServe::getTimeStringWith(static_cast<double>(notice.lPublishTime), "yyyy-MM-dd HH:mm:ss"),
                          ui::Font::systemFont(11), ui::Color::gray());
  double timeWidth = getTextSize(time->font(), time->text(), {kMax, 20}).width;
  // The name has priority over the time: beside a name 200 wide the time gets at most 280 - 200 -
  // 5 = 75.
  const double limit = cardWidth - senderWidth - 5;
  if (timeWidth >= limit) timeWidth = limit;
  time->setFrame({{senderWidth + 10, titleHeight + 5}, {timeWidth, 20}});
  backImage_->addSubview(time);

  auto description = noticeLabel(notice.strDescription, ui::Font::systemFont(13), ui::Color::black());
  description->setNumberOfLines(0);
  const double descriptionHeight = getTextSize(description->font(), description->text(), {cardWidth - 10, kMax}).height;
  description->setFrame({{5, titleHeight + 20 + 5}, {cardWidth - 10, descriptionHeight}});
  backImage_->addSubview(description);

  // With a title 18 high and a description 32 high, the card is 18 + 20 + 32 + 10 = 80. The
  // description runs from 43 to 75, which leaves 5 below it, and the row is 96 with 8 above and
  // below the card.
  const double cardHeight = titleHeight + 20 + descriptionHeight + 10;
  backImage_->setFrame({{20, 8}, {cardWidth, cardHeight}});
  setFrame({{0, 0}, {BubbleSupport::screenWidth(), cardHeight + 16}});
}

void SVChatWorkNotioceView::tapClick() {
  if (!msg_) return;
  const SVChatWorkNoticeModel& notice = msg_->chatWork;
  const std::string url = notice.strContentUrl;
  const std::string title = notice.strTitle;
  auto from = std::static_pointer_cast<ui::View>(shared_from_this());
  // The address decides the target. Without one the whole message is handed over, so the page can
  // draw its content from the model.
  if (!url.empty()) {
    BubbleServices::push(from,
                         ui::makeScreen(WebPageInputs::kNoticeScreen,
                                        [&](WebPageInputs& page) {
                                          page.pageURL = url;
                                          page.pageTitle = title;
                                        }),
                         "notice page");
  } else {
    auto message = msg_;
    auto page = ui::makeScreen(BroadcastPageInputs::kScreen, [&](BroadcastPageInputs& inputs) {
      inputs.contenttype = 1;
      inputs.messageModel = message;
    });
    // The screen may not have been made, so the title is set only if there is one.
    if (page) page->setTitle(title);
    BubbleServices::push(from, page, "broadcast page");
  }
}

void SVChatWorkNotioceView::showMenu(ui::GestureRecognizer& recognizer) {
  // A long press reports several states; acting on the first alone opens the menu once per press.
  if (recognizer.state() != ui::GestureRecognizerState::Began) return;
  showEditMenu(backImage_, {{"删除", "clickMenuItem:"}});
}

bool SVChatWorkNotioceView::canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& /*sender*/) const {
  return action == "clickMenuItem:";
}

void SVChatWorkNotioceView::performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) {
  // Deletion is the only action handled here, and anything else is passed on to the base class.
  if (action == "clickMenuItem:") deleteMessageFromChat();
  else SVChatContentBaseView::performAction(action, sender);
}
