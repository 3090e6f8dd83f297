/*
 * Gathers helpers around the signed-in user, time texts, paths under the home directory, reply
 * dictionaries, images and views. The session and the main window can come from outside through
 * hooks, kept in mutex-guarded slots; until a session hook is installed, no login link can be
 * built. The path helpers share two patterns compiled once and count positions in UTF-16 units.
 * The scaling helpers compute in pixels, and the one with a minimum size chooses between the other
 * two.
 */
#include "foundation/helpers/SVCommonServe.h"

#include <fmt/format.h>

#include <mutex>

#include "foundation/helpers/RelativeTime.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/text/Regex.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/Window.h"
#include "platform/runtime/core/UntilExit.h"

namespace {

// A hook installed by a higher area; removed by a reset.
template <typename F>
class HookSlot {
 public:
  // Replaces the hook. A reset action is registered only when an empty slot is filled, so swapping
  // one hook for another adds no second action; after a reset the next install registers again.
  // The action captures this, so the slot has to outlive it.
  void install(F hook) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!hook_ && hook) {
      // Called with mutex_ held, and the action locks the same non-recursive mutex, so
      // registerReset must store the action and not run it at once.
      rt::Singletons::registerReset([this] {
        std::lock_guard<std::mutex> lock(mutex_);
        hook_ = nullptr;
      });
    }
    hook_ = std::move(hook);
  }
  // Hands out a copy, so the caller runs the hook outside the lock and the hook may itself use the
  // slot without deadlock.
  F get() {
    std::lock_guard<std::mutex> guard(mutex_);
    return hook_;
  }

 private:
  std::mutex mutex_;  // guards hook_
  // Empty until the first install and again after a reset, so callers test their copy before
  // calling it.
  F hook_;
};

HookSlot<SVCommonServe::GraphSessionProvider>& graphSessionSlot() {
  return rt::untilExit<HookSlot<SVCommonServe::GraphSessionProvider>>();
}

HookSlot<SVCommonServe::MainWindowProvider>& mainWindowSlot() {
  return rt::untilExit<HookSlot<SVCommonServe::MainWindowProvider>>();
}

// Never destroyed: other threads may still use them while the process exits.
const rt::Regex& homePattern() {
  // Compiled on first use, which C++ makes thread-safe for a local static. value() relies on the
  // constant pattern being valid, so a change to it must still compile as a regex.
  static const rt::Regex& regex =
      *new rt::Regex(rt::Regex::create(SVCommonServe::kHomePattern, rt::Regex::CaseInsensitive).value());
  return regex;
}

const rt::Regex& documentsPattern() {
  static const rt::Regex& regex =
      *new rt::Regex(rt::Regex::create(SVCommonServe::kDocumentsPattern, rt::Regex::CaseInsensitive).value());
  return regex;
}

// {0, 0} stands for no match, so a caller has to test the length: a real match can also start at
// 0.
rt::Range firstMatch(const rt::Regex& regex, std::string_view path) {
  auto match = regex.firstMatch(path);
  if (!match) return rt::Range{0, 0};
  return match->range();
}

// The platform's path-component join: one "/" between the two, none at the end.
std::string appendingPathComponent(std::string base, std::string_view component) {
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  while (!component.empty() && component.front() == '/') component.remove_prefix(1);
  while (!component.empty() && component.back() == '/') component.remove_suffix(1);
  if (component.empty()) return base;
  // The loop above leaves a lone / in place, so / and b give /b rather than //b.
  if (base.empty() || base.back() != '/') base += '/';
  return base + std::string(component);
}

std::string homeDirectory() { return rt::Home::shared().root().string(); }

}  // namespace

void SVCommonServe::installGraphSessionProvider(GraphSessionProvider provider) {
  graphSessionSlot().install(std::move(provider));
}

void SVCommonServe::installMainWindowProvider(MainWindowProvider provider) {
  mainWindowSlot().install(std::move(provider));
}

// --- URLs and the signed-in user ---------------------------------------------------

std::string SVCommonServe::encodeURL(std::string_view text) {
  return rt::percentEscape(text, rt::kUrlQueryValueCharacters);
}

// Gives nothing without a provider or without a session. graphBaseURL is joined directly to the
// path, so it has to end in a slash, and tokenETCString goes in as it stands, so it must already
// be query text; only url is escaped here.
std::optional<std::string> SVCommonServe::getLoginJumpUrlStringWithUrl(std::string_view url) {
  auto provider = graphSessionSlot().get();
  if (!provider) return std::nullopt;
  auto session = provider();
  if (!session) return std::nullopt;
  return fmt::format("{}oauth/jump?{}&callback={}", session->graphBaseURL, session->tokenETCString, encodeURL(url));
}

// Builds a new object from the stored defaults on each call. Later changes to the defaults do not
// reach it, and changing it does not write them back.
std::shared_ptr<UserInfo> SVCommonServe::getMyUserInfo() {
  auto& defaults = rt::UserDefaults::standard();
  auto info = std::make_shared<UserInfo>();
  info->userID = static_cast<int>(defaults.integerForKey("userId"));
  info->avatar = defaults.stringForKey("avatar");
  info->userName = defaults.stringForKey("realName");
  return info;
}


// --- Time texts -----------------------------------------------------------------------

std::string SVCommonServe::getDate(long long milliseconds) {
  return RelativeTime::textForTimeStamp(static_cast<double>(milliseconds), "今天");
}

std::string SVCommonServe::getStringTimeWithTimeStamp(long long milliseconds, int /*returnType*/) {
  // Hours are not carried into days: 90000000 ms reads 25时0分0秒. For 3725000 ms the three values
  // are 1, 62 % 60 = 2 and 3725 % 60 = 5.
  const long long hours = milliseconds / 3600000;
  const long long minutes = (milliseconds / 60000) % 60;
  const long long seconds = (milliseconds / 1000) % 60;
  if (hours >= 1) return fmt::format("{}时{}分{}秒", hours, minutes, seconds);
  if (minutes >= 1) return fmt::format("{}分{}秒", minutes, seconds);
  return fmt::format("{}秒", seconds);
}

std::string SVCommonServe::getTimeStringWith(double secondsSince1970, const std::string& dateFormat) {
  return rt::DateFormatter(dateFormat).stringFromDate(rt::Date(secondsSince1970));
}

// --- Paths ------------------------------------------------------------------------------

std::optional<std::string> SVCommonServe::getLocalPath(const rt::Json& path, int /*option*/) {
  if (!path.is_string()) return std::nullopt;
  const std::string& p = path.get_ref<const std::string&>();
  auto match = homePattern().firstMatch(p);
  // A text without a home part is taken as relative to the current home directory.
  if (!match) return fmt::format("{}/{}", homeDirectory(), p);
  const rt::Range found = match->range();
  // Match positions count UTF-16 units while p holds UTF-8 bytes, so both the length and the cut
  // use the UTF-16 helpers. With p.size(), a name with non-ASCII characters would be cut wrongly.
  const size_t length = rt::utf16Length(p);
  if (found.end() >= length) return homeDirectory();
  // Everything up to the end of the match is dropped and the rest is put under the current home,
  // so a path saved under another home directory is rebased.
  return appendingPathComponent(homeDirectory(), rt::utf16Substring(p, found.end(), length - found.end()));
}

rt::Range SVCommonServe::rangeOfHomePath(std::string_view path) { return firstMatch(homePattern(), path); }

rt::Range SVCommonServe::rangeOfHomeDocumentPath(std::string_view path) {
  return firstMatch(documentsPattern(), path);
}

std::string SVCommonServe::getFileNameFromLocalDocumentPath(std::string_view path) {
  auto match = documentsPattern().firstMatch(path);
  if (!match) return std::string(path);
  // Keeps the whole remainder behind the match; it does not look for the last path component.
  const size_t start = match->range().end();
  return rt::utf16Substring(path, start, rt::utf16Length(path) - start);
}

std::string SVCommonServe::getFileNameFromFavoritePath(std::string_view path) {
  return getFileNameFromLocalDocumentPath(path);
}

std::optional<std::string> SVCommonServe::setDocumentPathPrefix(const rt::Json& path) {
  if (!path.is_string()) return std::nullopt;
  const std::string& p = path.get_ref<const std::string&>();
  // A path that already has a home part is returned unchanged, whereas getLocalPath moves it to
  // the current home.
  if (homePattern().firstMatch(p)) return p;
  return appendingPathComponent(rt::Home::shared().documents().string(), p);
}

// --- Dictionaries and JSON ---------------------------------------------------------------

int SVCommonServe::getIntValueFromDictionary(const rt::Json& dict, std::string_view key) {
  return rt::intValue(rt::valueForKey(dict, key));
}

long long SVCommonServe::getLongLongValueFromDictionary(const rt::Json& dict, std::string_view key) {
  return rt::longLongValue(rt::valueForKey(dict, key));
}

// Goes through intValue, so the result has the range of an int; getLongLongValueFromDictionary is
// the one for larger numbers.
int SVCommonServe::getLongValueFromDictionary(const rt::Json& dict, std::string_view key) {
  return rt::intValue(rt::valueForKey(dict, key));
}

std::optional<rt::Json> SVCommonServe::getNSStringValueFromDictionary(const rt::Json& dict, std::string_view key) {
  const rt::Json& value = rt::valueForKey(dict, key);
  // Nothing is converted: a number under the key gives no value, just as null or a missing key
  // does.
  if (!value.is_string()) return std::nullopt;
  return value;
}

std::optional<rt::Json> SVCommonServe::getNSArrayValueFromDictionary(const rt::Json& dict, std::string_view key) {
  const rt::Json& value = rt::valueForKey(dict, key);
  if (!value.is_array()) return std::nullopt;
  return value;
}

std::optional<rt::Json> SVCommonServe::getNSDictionaryValueFromDictionary(const rt::Json& dict,
                                                                          std::string_view key) {
  const rt::Json& value = rt::valueForKey(dict, key);
  if (!value.is_object()) return std::nullopt;
  return value;
}

// Asks the block for a new object per dictionary element and lets that object fill itself.
// Elements of another kind, and those for which the block returns null, are left out, so positions
// in the result need not match those in the array.
std::vector<std::shared_ptr<SVJsonParse>> SVCommonServe::getObjectArrFromJsonDic(
    const rt::Json& array, const std::function<std::shared_ptr<SVJsonParse>()>& objectAllocBlock) {
  std::vector<std::shared_ptr<SVJsonParse>> objects;
  if (!array.is_array() || !objectAllocBlock) return objects;
  for (const auto& element : array) {
    if (!element.is_object()) continue;
    auto object = objectAllocBlock();
    if (!object) continue;
    object->getDataFromJsonDictionary(element);
    objects.push_back(std::move(object));
  }
  return objects;
}

// --- Images, views and text -----------------------------------------------------------------

std::shared_ptr<ui::Image> SVCommonServe::imageFitSize(const std::shared_ptr<ui::Image>& image, ui::Size fitSize) {
  if (!image) return nullptr;
  const double w = image->pixelWidth();
  const double h = image->pixelHeight();
  // Past this line at least one side reaches its limit, so the ratio below is at most 1 and the
  // image is not enlarged.
  if (h < fitSize.height && w < fitSize.width) return image;
  // The ratio divides by both sides, so an image without extent has to leave first.
  if (w <= 0 || h <= 0) return image;
  // The smaller ratio makes both sides fit: 1000 x 500 into 200 x 200 gives 0.2 and 0.4, so the
  // result is 200 x 100.
  const double r = std::min(fitSize.width / w, fitSize.height / h);
  // At scale 1 a point is a pixel, so the size computed from pixel counts can be passed on
  // directly.
  return image->withScale(1)->scaledToSize(ui::Size{w * r, h * r});
}

std::shared_ptr<ui::Image> SVCommonServe::imageCapture(const std::shared_ptr<ui::Image>& image, double percent) {
  if (!image) return nullptr;
  return image->withScale(1)->scaledToSize(ui::Size{image->pixelWidth() * percent, image->pixelHeight() * percent});
}

std::shared_ptr<ui::Image> SVCommonServe::imageCapture(const std::shared_ptr<ui::Image>& image, double percent,
                                                       ui::Size miniSize) {
  if (!image) return nullptr;
  const double w = image->pixelWidth();
  const double h = image->pixelHeight();
  if (h < miniSize.height && w < miniSize.width) return image;
  // Used when the percentage would make both sides smaller than miniSize. A 1000 x 800 image at
  // 0.1 would be 100 x 80; with a miniSize of 200 x 200 it is fitted to 200 x 160 instead. If only
  // one side falls short, the percentage still applies.
  if (miniSize.width > percent * w && miniSize.height > percent * h) return imageFitSize(image, miniSize);
  return imageCapture(image, percent);
}

std::shared_ptr<ui::Image> SVCommonServe::getAvatarPlaceholderImage() {
  return ui::Image::named(kAvatarPlaceholderImageName);
}

std::shared_ptr<ui::Image> SVCommonServe::getImageOfViewContent(const std::shared_ptr<ui::View>& view) {
  if (!view) return nullptr;
  // Scale 1 draws one pixel per point, whatever the density of the screen.
  ui::GraphicsContext context(view->frame().size, 1);
  if (!context.ok()) return nullptr;
  view->renderInContext(context);
  return context.makeImage();
}

void SVCommonServe::saveImageDataToLocalDish(const std::shared_ptr<ui::Image>& image, const std::string& filePath,
                                             bool asynchronize, std::function<void(bool)> completionBlock) {
  // The work owns copies of the image pointer, the path and the block, so it can run after the
  // caller has returned. The block is called on the thread that did the work, so with asynchronize
  // set it must not touch views directly. It gets false for a null image and for a failed encoding
  // or write.
  auto work = [image, filePath, completionBlock = std::move(completionBlock)] {
    bool ok = false;
    if (image) {
      auto data = image->jpegData(1.0);
      // PNG is the fallback for an image that JPEG encoding refuses or turns into no bytes.
      if (!data.ok() || data->empty()) data = image->pngData();
      ok = data.ok() && rt::Files::writeAtomically(filePath, *data).ok();
    }
    if (completionBlock) completionBlock(ok);
  };
  if (asynchronize) {
    rt::globalQueue(rt::QueuePriority::Background)->async(std::move(work));
  } else {
    work();
  }
}

std::shared_ptr<ui::ViewController> SVCommonServe::getViewControllerWithView(const std::shared_ptr<ui::View>& view) {
  if (!view) return nullptr;
  // The climb starts at the superview and stops at the first controller met, the nearest one
  // around the view. The next responder of view itself is not examined.
  for (auto current = view->superview(); current; current = current->superview()) {
    if (auto controller = std::dynamic_pointer_cast<ui::ViewController>(current->nextResponder())) return controller;
  }
  return nullptr;
}

std::shared_ptr<ui::Window> SVCommonServe::getMainWindow() {
  // An installed provider decides alone, even when it returns null; the key window serves only
  // while the slot is empty.
  if (auto provider = mainWindowSlot().get()) return provider();
  return ui::Window::keyWindow();
}

ui::Size SVCommonServe::getSizeWithText(std::string_view text, const ui::Font& font, ui::Size maxSize) {
  return ui::TextMetrics::sizeOfText(text, font, maxSize);
}
