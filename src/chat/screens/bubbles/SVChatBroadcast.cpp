/*
 * Builds the card for article messages and opens an article when it is tapped. setMessage filters
 * the articles and picks a layout: one article in full, a cover with rows below it, or an empty
 * row. The two card layouts work from top to bottom with running offsets and set the card and view
 * frames last; getContentCellHeight reports that frame, so it is meaningful only after setMessage.
 * Taps go through readMoreInformation or tapContent, or straight from the cover, to
 * clickContentModel, which chooses the screen. Tap handlers keep a weak view pointer and at most
 * an index, and look the article up again in the current message.
 */
#include "chat/screens/bubbles/SVChatBroadcast.h"

#include <limits>

#include "chat/screens/broadcast/BroadcastPageInputs.h"
#include "chat/screens/bubbles/BubbleServices.h"
#include "chat/screens/bubbles/BubbleSupport.h"
#include "chat/screens/bubbles/SVChatMessageStatusView.h"
#include "common/base/ControlActions.h"
#include "common/navigation/LinkPageInputs.h"
#include "common/richtext/SVTextAndImageView.h"
#include "foundation/helpers/SVCommonServe.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

namespace {

// The inner width leaves 10 points on both sides of the card: 10 + 260 + 10 = 280.
constexpr double kArticleCardWidth = 280;
constexpr double kArticleInner = 260;

std::shared_ptr<ui::Label> broadcastLabel(const std::string& text, const ui::Font& font, const ui::Color& color) {
  auto label = ui::Label::create();
  label->setText(text);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clear());
  // Zero lines means no limit, so text wraps by default; the sender and date labels set it back to
  // 1.
  label->setNumberOfLines(0);
  return label;
}

std::shared_ptr<ui::View> broadcastLine(const ui::Rect& frame, const ui::Color& color) {
  auto line = ui::View::create(frame);
  line->setBackgroundColor(color);
  return line;
}

}  // namespace

// Both the layouts and the tap handlers index into this filtered list. That keeps a row's index
// pointing at the article it shows even when the message holds missing items; indexing the raw
// array on one side would shift them apart.
std::vector<std::shared_ptr<SVArticleModel>> SVChatBroadcast::articles() const {
  std::vector<std::shared_ptr<SVArticleModel>> list;
  if (!message_) return list;
  for (const auto& article : message_->chatArticles.arrArticlesArray)
    if (article) list.push_back(article);  // a missing item is not shown
  return list;
}

void SVChatBroadcast::setMessage(const std::shared_ptr<MessageData>& message) {
  message_ = message;
  if (statusView_) statusView_->setHidden(true);  // no badge on article cards
  const auto list = articles();
  // A message of type 13 uses the single layout however many articles it has, and shows the first
  // one. The emptiness test protects list[0]; a null message gives an empty list and ends in the
  // last branch.
  if (list.size() == 1 || (message && message->contentType == 13 && !list.empty())) {
    loadContent(*list[0]);
  } else if (list.size() > 1) {
    loadContentOfmoreContent();
  } else {
    // No article to show (type 4 rows carry none): an empty row, nothing to open.
    setFrame({{0, 0}, {BubbleSupport::screenWidth(), 0}});
  }
}

// Stacks the parts with four offsets: y1 is the bottom of the title, y2 the bottom of the sender
// and date line, p the picture height plus its gap of 5, and y3 the bottom of the description. The
// card starts with a provisional height of 40 and gets its real one at the end, when the texts
// have been measured.
void SVChatBroadcast::loadContent(const SVArticleModel& article) {
  const double width = BubbleSupport::screenWidth();
  card_ = ui::View::create({{20, 8}, {kArticleCardWidth, 40}});
  card_->setBackgroundColor(ui::Color::whiteColor());
  card_->layer().setCornerRadius(5);
  card_->setUserInteractionEnabled(true);
  card_->setClipsToBounds(true);
  addSubview(card_);
  // The closure is stored with the card, which this view holds. A strong pointer in it would form
  // a cycle and keep the view alive, so it is locked per tap instead.
  std::weak_ptr<SVChatBroadcast> weak = std::static_pointer_cast<SVChatBroadcast>(shared_from_this());
  card_->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer& r) {
    if (r.state() != ui::GestureRecognizerState::Ended) return;
    if (auto self = weak.lock()) self->readMoreInformation();
  }));
  // The card already has a tap recognizer of its own, so the base class adds only the long press
  // that leads to showMenu.
  addBubbleRecognizers(card_, false);

  auto title = broadcastLabel(article.strTitle, ui::Font::boldSystemFont(17), ui::Color::black());
  const ui::Size titleSize = BubbleSupport::measure(title->text(), title->font(), {270, 50});
  title->setFrame({{10, 5}, titleSize});
  card_->addSubview(title);
  const double y1 = 5 + titleSize.height;

  // w stays 0 for an ordinary article and becomes the sender name's width for type 13, which
  // pushes the date to the right. With w = 60 the date starts at 70 and is 200 wide; with w = 0 it
  // starts at 10 and is 260 wide. It ends at 270 in both cases.
  double w = 0;
  if (message_->contentType == 13) {
    auto sender = broadcastLabel(BubbleSupport::senderName(*message_), ui::Font::systemFont(13), ui::Color::blue());
    sender->setNumberOfLines(1);
    w = BubbleSupport::measure(sender->text(), sender->font(), {std::numeric_limits<double>::max(), 20}).width;
    sender->setFrame({{10, y1 + 5}, {w, 20}});
    card_->addSubview(sender);
  }
  auto date = broadcastLabel(" " + SVCommonServe::getTimeStringWith(static_cast<double>(message_->creatTime), "yyyy.MM.dd"),
                             ui::Font::systemFont(11), ui::Color::rgb255(118, 118, 118));
  date->setNumberOfLines(1);
  date->setFrame({{w + 10, y1 + 5}, {kArticleInner - w, 20}});
  card_->addSubview(date);
  const double y2 = y1 + 25;
  card_->addSubview(broadcastLine({{10, y2 - 0.5}, {kArticleInner, 0.5}}, ui::Color::clear()));

  imageView_ = ui::ImageView::create(ui::Image::named(kDefaultImage));
  imageView_->setFrame({{10, y2 + 5}, {kArticleInner, 180}});
  imageView_->setUserInteractionEnabled(true);
  imageView_->setContentMode(ui::ContentMode::Center);
  imageView_->setBackgroundColor(ui::Color::rgb255(217, 217, 217));
  const std::string picture = article.strPicUrl;
  // Without a picture the image view shrinks to height 0 and the description moves up. A web
  // address goes to the image loader; other text is treated as a local file.
  if (picture.empty()) {
    imageView_->setFrame({{10, y2 + 5}, {kArticleInner, 0}});
  } else if (picture.starts_with("http")) {
    BubbleServices::imageLoader().loadImage(imageView_, picture, kDefaultImage);
  } else {
    std::shared_ptr<ui::Image> image = BubbleSupport::imageAtPath(BubbleSupport::documentsPath(picture));
    // Second attempt: the text may be a media reference instead of a path, and its key then names
    // a file in the user's cache folder. If that gives no image either, the placeholder is shown.
    if (!image) {
      if (auto cache = getMediaCachePath(picture)) image = BubbleSupport::imageAtPath(BubbleSupport::documentsPath(*cache));
    }
    imageView_->setImage(image ? image : ui::Image::named(kDefaultImage));
  }
  imageView_->setClipsToBounds(true);
  card_->addSubview(imageView_);
  // Read back from the frame so that it follows the case chosen above: 185 with a picture, 5
  // without.
  const double p = imageView_->frame().size.height + 5;

  ui::Size descriptionSize;
  if (message_->contentType == 13) {
    // A mobile broadcast's description is rich text: emoticons, links, topics.
    auto description = SVTextAndImageView::create();
    description->setType(1);
    description->setIsAlreadyAnalyzed(true);
    description->setText(article.strDescription);
    description->setTextColor(ui::Color::black());
    // The rich text view measures itself, since emoticons drawn as images do not have the size of
    // their characters. Its height is left open, whereas the plain description in the other branch
    // is bounded at 100.
    descriptionSize =
        description->getSizeAndAnalyzedTextWith({kArticleInner, std::numeric_limits<float>::max()}).second;
    description->setFrame({{10, y2 + p + 5}, descriptionSize});
    card_->addSubview(description);
  } else {
    auto description = broadcastLabel(article.strDescription, ui::Font::systemFont(15), ui::Color::rgb255(118, 118, 118));
    description->setClipsToBounds(true);
    descriptionSize = BubbleSupport::measure(description->text(), description->font(), {kArticleInner, 100.0});
    description->setFrame({{10, y2 + p + 5}, descriptionSize});
    card_->addSubview(description);
  }
  const double y3 = y2 + p + descriptionSize.height + 5;

  card_->addSubview(broadcastLine({{10, y3 + 5 - 0.5}, {kArticleInner, 0.5}}, ui::Color::rgb255(200, 199, 204)));
  auto more = ui::Button::buttonWithType(ui::ButtonType::Custom);
  more->setFrame({{10, y3 + 5}, {kArticleInner, 30}});
  more->setTitle("阅读全文", ui::ControlStateNormal);
  more->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
  more->setImage(ui::Image::named("notification_turn.png"), ui::ControlStateNormal);
  // The button leads to the same method as a tap on the rest of the card.
  onTouchUpInside(more, std::static_pointer_cast<SVChatBroadcast>(shared_from_this()), &SVChatBroadcast::readMoreInformation);
  card_->addSubview(more);

  // The button takes 30 points from y3 + 5, so the card ends at y3 + 35, and the row adds 8 above
  // and 8 below. With a title of 20, a picture and a description of 60: y1 = 25, y2 = 50, p = 185,
  // y3 = 300, the card is 335 high and the row 351.
  card_->setFrame({{20, 8}, {kArticleCardWidth, y3 + 35}});
  setFrame({{0, 0}, {width, y3 + 35 + 16}});
}

// Needs at least two articles, which setMessage ensures before calling; list[0] is read unchecked.
// Article 0 becomes the cover and the others become rows below it.
void SVChatBroadcast::loadContentOfmoreContent() {
  const auto list = articles();
  const double width = BubbleSupport::screenWidth();
  card_ = ui::View::create({{20, 8}, {kArticleCardWidth, 40}});
  card_->setBackgroundColor(ui::Color::whiteColor());
  card_->layer().setCornerRadius(5);
  addSubview(card_);
  std::weak_ptr<SVChatBroadcast> weak = std::static_pointer_cast<SVChatBroadcast>(shared_from_this());

  auto cover = ui::ImageView::create(ui::Image::named(kDefaultImage));
  cover->setFrame({{10, 5}, {kArticleInner, 120}});
  cover->setUserInteractionEnabled(true);
  cover->setContentMode(ui::ContentMode::Center);
  cover->setBackgroundColor(ui::Color::rgb255(217, 217, 217));
  cover->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer& r) {
    if (r.state() != ui::GestureRecognizerState::Ended) return;
    // The menu check sits here because clickContentModel has none: a tap while the edit menu is
    // open just closes the menu. The list is fetched again and tested, since the message may have
    // changed after the layout.
    if (auto self = weak.lock(); self && !hideVisibleMenu()) {
      const auto list = self->articles();
      if (!list.empty()) self->clickContentModel(*list[0]);
    }
  }));
  BubbleServices::imageLoader().loadImage(cover, list[0]->strPicUrl, kDefaultImage);
  cover->setClipsToBounds(true);
  card_->addSubview(cover);

  auto strip = ui::ImageView::create(nullptr);
  strip->setBackgroundColor(ui::Color::black());
  strip->setAlpha(0.8);
  cover->addSubview(strip);
  auto coverTitle = broadcastLabel(list[0]->strTitle, ui::Font::systemFont(14), ui::Color::whiteColor());
  const double h = BubbleSupport::measure(coverTitle->text(), coverTitle->font(), {kArticleInner, 40}).height;
  coverTitle->setFrame({{5, 5}, {250, h}});
  // The strip is h + 10 high and starts at 110 - h, so it ends at 120, the cover's lower edge, for
  // any title height. With h = 17 it runs from 93 to 120.
  strip->setFrame({{0, 110 - h}, {kArticleInner, h + 10}});
  strip->addSubview(coverTitle);

  // The cover ends at 5 + 120 = 125, where the first row starts.
  double y = 125;
  for (std::size_t i = 1; i < list.size(); ++i) {
    const SVArticleModel& article = *list[i];
    auto row = ui::Button::buttonWithType(ui::ButtonType::Custom);
    row->setBackgroundColor(ui::Color::clear());
    row->setTag(static_cast<long>(i - 1));
    // Rows count from 0 but the list counts the cover as 0, so article i gets the tag i - 1 and
    // tapContent adds the 1 back. Change both together.
    const int tag = static_cast<int>(i - 1);
    row->addTarget(this, [weak, tag](ui::Control&) {
      if (auto self = weak.lock()) self->tapContent(tag);
    }, ui::ControlEventTouchUpInside);
    double rowHeight = 60;
    auto rowTitle = broadcastLabel(article.strTitle, ui::Font::systemFont(15), ui::Color::black());
    rowTitle->setFrame({{5, 5}, {200, 50}});
    const double m = BubbleSupport::measure(rowTitle->text(), rowTitle->font(), {kArticleInner, 100}).height;
    // Below 50 the title keeps its default box, and the row of 60 holds the 50 point thumbnail
    // with 5 above and below. A taller title stretches box and row: m = 72 gives a row of 82.
    if (m >= 50) {
      rowTitle->setFrame({{5, 5}, {200, m}});
      rowHeight = m + 10;
    }
    row->setFrame({{10, y}, {kArticleInner, rowHeight}});
    row->addSubview(rowTitle);
    // The last row gets no separator, because the card ends there.
    if (i + 1 < list.size()) row->addSubview(broadcastLine({{0, rowHeight - 0.5}, {kArticleInner, 0.5}}, ui::Color::rgb255(239, 241, 243)));
    auto thumbnail = ui::ImageView::create(ui::Image::named(kDefaultImage));
    thumbnail->setFrame({{210, 5}, {50, 50}});
    thumbnail->setBackgroundColor(ui::Color::clear());
    thumbnail->setUserInteractionEnabled(true);
    BubbleServices::imageLoader().loadImage(thumbnail, article.strPicUrl, kDefaultImage);
    // The thumbnail accepts touches itself, so it carries its own recognizer; the shared tag sends
    // its taps to the same article as the row button.
    thumbnail->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak, tag](ui::GestureRecognizer& r) {
      if (r.state() != ui::GestureRecognizerState::Ended) return;
      if (auto self = weak.lock()) self->tapContent(tag);
    }));
    row->addSubview(thumbnail);
    card_->addSubview(row);
    y += rowHeight;
  }
  // y has grown to the bottom of the last row. With three articles and default rows it is 125 + 60
  // + 60 = 245, and the view is 261 high.
  card_->setFrame({{20, 8}, {kArticleCardWidth, y}});
  setFrame({{0, 0}, {width, y + 16}});
}

void SVChatBroadcast::readMoreInformation() {
  // A tap made while the edit menu is open is used up by closing it and opens nothing.
  if (hideVisibleMenu()) return;
  const auto list = articles();
  if (!list.empty()) clickContentModel(*list[0]);
}

void SVChatBroadcast::tapContent(int tag) {
  if (hideVisibleMenu()) return;
  const auto list = articles();
  // Tag 0 means list item 1, because item 0 is the cover. The bound below makes a tap do nothing
  // when the list is now too short.
  const std::size_t at = static_cast<std::size_t>(tag) + 1;
  if (at < list.size()) clickContentModel(*list[at]);
}

// For type 13 the whole message is handed to the broadcast page. For other types the link viewer
// gets a list with one entry, made of the article's address, picture and description in that
// order.
void SVChatBroadcast::clickContentModel(const SVArticleModel& article) {
  auto from = std::static_pointer_cast<ui::View>(shared_from_this());
  if (message_ && message_->contentType == 13) {
    auto message = message_;
    BubbleServices::push(from,
                         ui::makeScreen(BroadcastPageInputs::kScreen,
                                        [&](BroadcastPageInputs& page) {
                                          page.contenttype = 0;
                                          page.messageModel = message;
                                        }),
                         "broadcast page");
    return;
  }
  BubbleServices::push(from,
                       ui::makeScreen(LinkPageInputs::kScreen,
                                      [&](LinkPageInputs& page) {
                                        page.titile = article.strTitle;
                                        page.type = 4;
                                        page.urlList = {{article.strContentUrl, article.strPicUrl, article.strDescription}};
                                      }),
                       "link viewer");
}

void SVChatBroadcast::showMenu(ui::GestureRecognizer& recognizer) {
  // A long press passes through several states; acting on Began alone opens the menu once, while
  // the finger is still down.
  if (recognizer.state() != ui::GestureRecognizerState::Began) return;
  showEditMenu(card_, {{"删除", "clickMenuItem1:"}});
}

bool SVChatBroadcast::canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& /*sender*/) const {
  return action == "clickMenuItem1:" || action == "clickMenuItem2:" || action == "clickMenuItem3:";
}

void SVChatBroadcast::performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) {
  if (action == "clickMenuItem1:") deleteMessageFromChat();
  else if (action != "clickMenuItem2:" && action != "clickMenuItem3:") SVChatContentBaseView::performAction(action, sender);
}

// The key is whatever follows the first bar, and a colon must occur somewhere too. For user 7,
// "a:b|c.jpg" gives "/mediaCache/7/c.jpg"; the caller passes this through documentsPath, which
// strips the leading slash. The file itself is not checked here.
std::optional<std::string> SVChatBroadcast::getMediaCachePath(const std::string& reference) {
  if (reference.empty()) return std::nullopt;
  const auto colon = reference.find(':');
  const auto bar = reference.find('|');
  if (colon == std::string::npos || bar == std::string::npos) return std::nullopt;
  // The key names a file inside the user's cache folder, never a path out of it.
  const std::string key = reference.substr(bar + 1);
  if (key.empty() || key == "." || key == ".." || key.find('/') != std::string::npos) return std::nullopt;
  return "/mediaCache/" + std::to_string(BubbleSupport::currentUserId()) + "/" + key;
}
