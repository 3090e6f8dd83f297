#pragma once

// BubbleSupport: what every message bubble shares: the signed-in user test,
// the sender-name fallback, the cached-rectangle text form, media paths under
// Documents, content-model field reads and the side-bubble frame rules.
// Stateless functions, main thread (they read the stores of the signed-in user).

#include <memory>
#include <optional>
#include <string>

#include "chat/store/MessageData.h"
#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Font.h"

namespace ui {
class Label;
class View;
}  // namespace ui

class SVMediaChatMessageModel;

class BubbleSupport {
 public:
  // The grey of the sender-name label: RGB(92, 92, 92).
  static constexpr double kNameGrey = 92;
  static constexpr ui::Rect kNameFrame{{63, 8}, {150, 20}};

  // The message was written by the signed-in user (userId equals the
  // current user id read as an integer).
  static bool isOwn(const MessageData& message);
  // The current user id as an integer (0 when nobody is signed in).
  static int32_t currentUserId();
  // The file-transfer request for a received message's media of `mediaType`
  // (1 picture, 2 voice, 3 video): its name, duration, addresses, the app's
  // ids, the sender, this user as receiver, and the row's autoID as unique id.
  static std::shared_ptr<SVMediaChatMessageModel> mediaDownload(const MessageData& message, int mediaType);
  // Group, discussion and class conversations show the sender's name.
  static bool showsSenderName(int type) { return type == 1 || type == 2 || type == 4; }
  // The message's userName, else the relation store's name, else the decimal id.
  static std::string senderName(const MessageData& message);
  // The name label at (63, 8, 150, 20), system font 13, RGB(92, 92, 92).
  static std::shared_ptr<ui::Label> senderNameLabel(const MessageData& message);

  // The platform's text form of a rectangle: "{{x, y}, {w, h}}".
  static std::string stringFromRect(const ui::Rect& rect);
  // Reads that form back; nothing for text in another form.
  static std::optional<ui::Rect> rectFromString(const std::string& text);

  // Documents joined with a path relative to it ("a/b" or "/a/b").
  static std::string documentsPath(const std::string& relative);
  static bool fileExists(const std::string& path);
  // The image of a file, or null when it does not decode or has a zero size.
  static std::shared_ptr<ui::Image> imageAtPath(const std::string& path);
  // A resource image made stretchable with caps (top, left, bottom, right).
  static std::shared_ptr<ui::Image> bubbleImage(const std::string& name, ui::EdgeInsets caps);

  // Text fields of a content model (a JSON object); "" when missing.
  static std::string text(const rt::Json& model, const char* key);
  static double number(const rt::Json& model, const char* key);

  // Size of text wrapped into `bound` (width per line, height cap).
  static ui::Size measure(const std::string& text, const ui::Font& font, ui::Size bound);

  // "%02d:%02d" below an hour, else "%02d:%02d:%02d".
  static std::string IntTimeToStr(int seconds);

  // The screen width that lays out every bubble.
  static double screenWidth();
};
