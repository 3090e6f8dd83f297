/*
 * Supplies the stateless helpers that bubble views draw on: who sent a message and under which
 * name, rectangles as text, files and images under Documents, JSON field reads, text sizes and the
 * request for a media transfer. The helpers build on one another: isOwn and mediaDownload go
 * through currentUserId, senderNameLabel through senderName, and imageAtPath through fileExists.
 * Nothing is kept between calls except one compiled regular expression, so a change of user or
 * screen shows at the next call.
 */
#include "chat/screens/bubbles/BubbleSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <regex>

#include "chat/pipeline/SVChatModelTransform.h"
#include "foundation/session/CurrentUser.h"
#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "relations/manager/RelationReads.h"
#include "relations/model/SVFriendModel.h"

bool BubbleSupport::isOwn(const MessageData& message) { return message.userId == currentUserId(); }

int32_t BubbleSupport::currentUserId() {
  const auto id = CurrentUser::currentUserId();
  // With no id the result is 0, and isOwn compares against that 0 like any other id.
  return id ? rt::intValue(rt::Json(*id)) : 0;
}

std::string BubbleSupport::senderName(const MessageData& message) {
  if (!message.userName.empty()) return message.userName;
  const std::string id = std::to_string(message.userId);
  if (auto friendModel = relations::RelationReads::person(id)) {
    // A stored person with an empty name counts as no person, so the result falls through to the
    // decimal id and is never blank.
    const std::string name = friendModel->userName();
    if (!name.empty()) return name;
  }
  return id;
}

std::shared_ptr<ui::Label> BubbleSupport::senderNameLabel(const MessageData& message) {
  auto label = ui::Label::create(kNameFrame);
  label->setText(senderName(message));
  label->setFont(ui::Font::systemFont(13));
  label->setTextColor(ui::Color::rgb255(kNameGrey, kNameGrey, kNameGrey));
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

namespace {

std::string bubbleNumberText(double value) {
  char buffer[64];
  // %g keeps six significant digits and drops trailing zeros: 150 stays 150, while 123.4567
  // becomes 123.457. A rectangle read back can therefore differ slightly from the one written.
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

}  // namespace

std::string BubbleSupport::stringFromRect(const ui::Rect& rect) {
  return "{{" + bubbleNumberText(rect.origin.x) + ", " + bubbleNumberText(rect.origin.y) + "}, {" +
         bubbleNumberText(rect.size.width) + ", " + bubbleNumberText(rect.size.height) + "}}";
}

std::optional<ui::Rect> BubbleSupport::rectFromString(const std::string& text) {
  // Static, so the pattern is compiled once. The number groups accept signs and exponents because
  // %g can write 1e+07; they also let through runs such as "--", which are left for std::stod to
  // reject.
  static const std::regex form(
      R"(^\s*\{\s*\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\s*,\s*\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\s*\}\s*$)");
  std::smatch m;
  if (!std::regex_match(text, m, form)) return std::nullopt;
  // std::stod throws on text that is no number and on values outside the range of double; both end
  // as nothing, just like a mismatch.
  try {
    return ui::Rect{{std::stod(m[1]), std::stod(m[2])}, {std::stod(m[3]), std::stod(m[4])}};
  } catch (...) {
    return std::nullopt;
  }
}

std::string BubbleSupport::documentsPath(const std::string& relative) {
  // Leading slashes have to go, because joining a std::filesystem path with an absolute one
  // discards the left side: "/a/b" would lose the Documents folder.
  std::string tail = relative;
  while (!tail.empty() && tail.front() == '/') tail.erase(tail.begin());
  return (rt::Home::shared().documents() / tail).string();
}

bool BubbleSupport::fileExists(const std::string& path) {
  std::error_code ec;
  // The error_code overload turns a failing lookup into false instead of an exception; a folder is
  // false as well.
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::shared_ptr<ui::Image> BubbleSupport::imageAtPath(const std::string& path) {
  if (!fileExists(path)) return nullptr;
  auto image = ui::Image::imageWithContentsOfFile(path);
  if (!image.ok() || !*image) return nullptr;
  const ui::Size size = (*image)->size();
  if (size.width == 0 && size.height == 0) return nullptr;
  return *image;
}

std::shared_ptr<ui::Image> BubbleSupport::bubbleImage(const std::string& name, ui::EdgeInsets caps) {
  return ui::Image::named(name)->resizableImage(caps);
}

std::string BubbleSupport::text(const rt::Json& model, const char* key) {
  return rt::stringValue(rt::valueForKey(model, key));
}

double BubbleSupport::number(const rt::Json& model, const char* key) {
  return rt::doubleValue(rt::valueForKey(model, key));
}

ui::Size BubbleSupport::measure(const std::string& text, const ui::Font& font, ui::Size bound) {
  // "Unbounded" is the largest float on the phone; the metrics count lines in
  // an int, so a bound past any real text stands in for it.
  constexpr double kUnbounded = 1e7;
  // Ordinary bounds pass unchanged, for example {260, 100}; a width of the largest double becomes
  // 1e7.
  bound.width = std::min(bound.width, kUnbounded);
  bound.height = std::min(bound.height, kUnbounded);
  return ui::TextMetrics::sizeOfText(text, font, bound);
}

std::string BubbleSupport::IntTimeToStr(int seconds) {
  if (seconds < 0) seconds = 0;
  char buffer[32];
  // 3725 seconds leave a rest of 125 and print as 01:02:05; 75 seconds print as 01:15, and a
  // negative count as 00:00.
  const int rest = seconds % 3600;
  if (seconds < 3600)
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", rest / 60, rest % 60);
  else
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", seconds / 3600, rest / 60, rest % 60);
  return buffer;
}

double BubbleSupport::screenWidth() { return ui::Screen::mainScreen().bounds().size.width; }

std::shared_ptr<SVMediaChatMessageModel> BubbleSupport::mediaDownload(const MessageData& message, int mediaType) {
  const SVChatMsgMediaInfoModel& media = message.chatMsgMediaInfo;
  auto model = SVMediaChatMessageModel::create(mediaType);
  model->mediaName = media.strMediaName;
  model->mediaDuration = static_cast<uint64_t>(media.lMediaDuration);
  model->thumbMediaURL = media.strThumbMediaUrl;
  model->mediaURL = media.strMediaUrl;
  // Both ends carry the same application id; the user ids below are what tell sender and receiver
  // apart.
  model->fromAppID = model->toAppID = SVChatModelTransform::kAppID;
  model->appID = SVChatModelTransform::kAppID;
  model->fromUserID = message.userId;
  model->setToUserID(currentUserId());
  model->fromTerminalType = SVChatModelTransform::kTerminalType;
  model->appPWD = SVChatModelTransform::kAppPassword;
  // The step through int64_t gives a negative autoID a defined unsigned value: -1 becomes 2^64 -
  // 1.
  model->uniqueID = static_cast<uint64_t>(static_cast<int64_t>(message.autoID));
  model->messageType = message.msgType;
  return model;
}
