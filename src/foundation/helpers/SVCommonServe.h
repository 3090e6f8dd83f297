#pragma once

// SVCommonServe: class operations that the screens of many areas share: the
// signed-in login-jump link of the graph site, the current user, relative and
// duration time texts, stored file paths re-rooted in this installation's
// home, typed reads of reply dictionaries, JSON arrays made into records, and
// a few image and view jobs. Stateless apart from two hooks that higher areas
// install (the graph session of the request layer, the main window of the
// application shell).
//
// Thread rules: the text, path and dictionary operations run on any thread;
// the image and view operations on the main thread (except the asynchronous
// save, which works on a background queue). Failures are values: nothing, 0,
// an empty list, a completion called with NO.
//
// Stored paths: a path saved by an earlier installation starts with that
// installation's home ("/var/mobile/Applications/<container>/"); the home
// pattern matches exactly that prefix, up to and including the container
// folder, so that re-rooting keeps every folder below it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/store/SVJsonParse.h"
#include "foundation/store/rows/UserInfo.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/text/Range.h"
#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/style/Font.h"

namespace ui {
class Image;
class View;
class ViewController;
class Window;
}  // namespace ui

class SVCommonServe {
 public:
  // The fixed private address this client reports as its own.
  static constexpr const char* kMyIPAddress = "192.168.1.100";
  static constexpr const char* kAvatarPlaceholderImageName = "svfz_icon_header";
  // Case-insensitive; see the header comment.
  static constexpr const char* kHomePattern =
      "^\\s*/var/mobile/Applications/[^/]+/|^\\s*/.*/Applications/[^/]+/";
  static constexpr const char* kDocumentsPattern =
      "^\\s*/var/mobile/Applications/[^/]+/Documents/|^\\s*/.*/Applications/[^/]+/Documents/";

  // What the request layer knows of the graph site: its base URL (HTTPS, with
  // a slash at the end) and the OAuth query of the session.
  struct GraphSession {
    std::string graphBaseURL;
    std::string tokenETCString;
  };
  using GraphSessionProvider = std::function<std::optional<GraphSession>()>;
  using MainWindowProvider = std::function<std::shared_ptr<ui::Window>()>;
  // Installed by the higher areas; a reset (rt::Singletons) removes them.
  static void installGraphSessionProvider(GraphSessionProvider provider);
  static void installMainWindowProvider(MainWindowProvider provider);

  // --- URLs and the signed-in user -------------------------------------------
  // The text percent-escaped as UTF-8 for use as one URL query value: only
  // letters, digits and "-._" stay.
  static std::string encodeURL(std::string_view text);
  // "<graph base>oauth/jump?<OAuth query>&callback=<url escaped>"; nothing
  // without a graph session provider or when it has no session.
  // No caller: kept because it is one of the common helpers offered to the screens.
  static std::optional<std::string> getLoginJumpUrlStringWithUrl(std::string_view url);
  static std::string getMyIPAdress() { return kMyIPAddress; }
  // A new record from the user defaults: userID from "userId" (its integer
  // value), avatar from "avatar", userName from "realName" (unset when absent).
  // No caller: kept because it is one of the common helpers offered to the screens.
  static std::shared_ptr<UserInfo> getMyUserInfo();

  // --- Time texts --------------------------------------------------------------
  // The time stamp (milliseconds since 1970) relative to now: "刚刚",
  // "%d分钟前", "今天HH:mm", "昨天HH:mm", "前天HH:mm", "MM-dd HH:mm".
  static std::string getDate(long long milliseconds);
  // A duration in milliseconds: "%d时%d分%d秒", "%d分%d秒" or "%d秒". The type is not used.
  // No caller: kept because it is one of the common helpers offered to the screens.
  static std::string getStringTimeWithTimeStamp(long long milliseconds, int returnType);
  // The time (seconds since 1970) formatted with the date pattern in the device zone.
  // No caller: kept because it is one of the common helpers offered to the screens.
  static std::string getTimeStringWith(double secondsSince1970, const std::string& dateFormat);

  // --- Paths -------------------------------------------------------------------
  // The stored path re-rooted in the current home: a path without an old home
  // is appended to the home as it is ("%@/%@"); a path under an old home keeps
  // everything below that home. Nothing when the path is no text.
  // No caller: kept because it is one of the common helpers offered to the screens.
  static std::optional<std::string> getLocalPath(const rt::Json& path, int option);
  // The UTF-16 range of the first match of the home / Documents pattern; {0, 0} when none.
  // No caller: kept because it is one of the common helpers offered to the screens.
  static rt::Range rangeOfHomePath(std::string_view path);
  static rt::Range rangeOfHomeDocumentPath(std::string_view path);
  // What follows the old Documents folder ("cache/x.jpg"); the whole path when there is none.
  static std::string getFileNameFromLocalDocumentPath(std::string_view path);
  // No caller: kept because it is one of the common helpers offered to the screens.
  static std::string getFileNameFromFavoritePath(std::string_view path);
  // The path itself when it starts with a home; otherwise the Documents folder
  // with the path appended. Nothing when the path is no text.
  // No caller: kept because it is one of the common helpers offered to the screens.
  static std::optional<std::string> setDocumentPathPrefix(const rt::Json& path);

  // --- Dictionaries and JSON -----------------------------------------------------
  // The value's integer value when it has one (a number, a text of digits, a
  // bool); otherwise 0.
  static int getIntValueFromDictionary(const rt::Json& dict, std::string_view key);
  // No caller: kept because it is one of the common helpers offered to the screens.
  static long long getLongLongValueFromDictionary(const rt::Json& dict, std::string_view key);
  static int getLongValueFromDictionary(const rt::Json& dict, std::string_view key);
  // The value when it is a text / an array / a dictionary; otherwise nothing.
  static std::optional<rt::Json> getNSStringValueFromDictionary(const rt::Json& dict, std::string_view key);
  static std::optional<rt::Json> getNSArrayValueFromDictionary(const rt::Json& dict, std::string_view key);
  static std::optional<rt::Json> getNSDictionaryValueFromDictionary(const rt::Json& dict, std::string_view key);
  // One new record per dictionary element, in order, made by the block and
  // filled with getDataFromJsonDictionary; other elements are skipped. Empty
  // (nil) when no record was made.
  static std::vector<std::shared_ptr<SVJsonParse>> getObjectArrFromJsonDic(
      const rt::Json& array, const std::function<std::shared_ptr<SVJsonParse>()>& objectAllocBlock);

  // --- Images, views and text ------------------------------------------------------
  // The image itself when it is smaller than the size both ways (in pixels);
  // otherwise redrawn at scale 1 to fit the size, aspect kept.
  static std::shared_ptr<ui::Image> imageFitSize(const std::shared_ptr<ui::Image>& image, ui::Size fitSize);
  // The image redrawn at scale 1 with its pixel size times the factor.
  static std::shared_ptr<ui::Image> imageCapture(const std::shared_ptr<ui::Image>& image, double percent);
  // The image itself when smaller than the minimum both ways; fitted to the
  // minimum when the factor would make it smaller than that both ways;
  // otherwise scaled by the factor.
  static std::shared_ptr<ui::Image> imageCapture(const std::shared_ptr<ui::Image>& image, double percent,
                                                 ui::Size miniSize);
  // No caller: kept because it is one of the common helpers offered to the screens.
  static std::shared_ptr<ui::Image> getAvatarPlaceholderImage();
  // The view drawn into a new image of its frame size (scale 1).
  static std::shared_ptr<ui::Image> getImageOfViewContent(const std::shared_ptr<ui::View>& view);
  // Writes the image as JPEG (quality 1; PNG when that fails) to the file,
  // atomically, and calls the completion with whether it was written (NO for no
  // image). Asynchronous: on the background global queue, the completion called
  // there; otherwise before returning.
  static void saveImageDataToLocalDish(const std::shared_ptr<ui::Image>& image, const std::string& filePath,
                                       bool asynchronize, std::function<void(bool)> completionBlock);
  // The first controller met as the next responder along the superview chain,
  // starting at the view's superview; nothing when none.
  static std::shared_ptr<ui::ViewController> getViewControllerWithView(const std::shared_ptr<ui::View>& view);
  // The application's main window (the shell's, else the key window).
  // No caller: kept because it is one of the common helpers offered to the screens.
  static std::shared_ptr<ui::Window> getMainWindow();
  // The size the text needs within the maximum size, by the text metric model.
  static ui::Size getSizeWithText(std::string_view text, const ui::Font& font, ui::Size maxSize);
};
