/*
 * Holds one kind of content at a time: strings, images or typed data. Each setter stores its own
 * kind, clears the other two and ends in replaced(), which counts the change and tells observers.
 */
#include "platform/ui/modal/Pasteboard.h"

#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/graphics/Image.h"
#include "platform/runtime/core/UntilExit.h"

namespace ui {

Pasteboard& Pasteboard::generalPasteboard() {
  struct Holder {
    Pasteboard pasteboard;
    rt::ResetHook hook{[this] { pasteboard = Pasteboard(); }};
  };
  auto& holder = rt::untilExit<Holder>();
  holder.hook.arm();
  return holder.pasteboard;
}

void Pasteboard::replaced() {
  // Counted before posting, so an observer reading changeCount() sees the new number.
  ++changeCount_;
  rt::NotificationCenter::defaultCenter().postNotificationName(UIPasteboardChangedNotification);
}

std::optional<std::string> Pasteboard::string() const {
  if (strings_.empty()) return std::nullopt;
  return strings_.front();
}

void Pasteboard::setString(const std::string& text) { setStrings({text}); }

void Pasteboard::setStrings(std::vector<std::string> strings) {
  strings_ = std::move(strings);
  images_.clear();
  data_.clear();
  replaced();
}

std::shared_ptr<Image> Pasteboard::image() const { return images_.empty() ? nullptr : images_.front(); }

void Pasteboard::setImage(const std::shared_ptr<Image>& image) {
  // A null image becomes an empty list, not a list holding null, so containsImages() answers
  // false. It still clears the pasteboard and counts as a change.
  setImages(image ? std::vector<std::shared_ptr<Image>>{image} : std::vector<std::shared_ptr<Image>>{});
}

void Pasteboard::setImages(std::vector<std::shared_ptr<Image>> images) {
  images_ = std::move(images);
  strings_.clear();
  data_.clear();
  replaced();
}

std::optional<std::string> Pasteboard::dataForPasteboardType(const std::string& type) const {
  auto it = data_.find(type);
  if (it == data_.end()) return std::nullopt;
  return it->second;
}

void Pasteboard::setData(const std::string& bytes, const std::string& type) {
  strings_.clear();
  images_.clear();
  // The whole map is replaced, so data stored earlier under another type is dropped too.
  data_ = {{type, bytes}};
  replaced();
}

void Pasteboard::clear() {
  strings_.clear();
  images_.clear();
  data_.clear();
  // Emptying an already empty pasteboard also counts and posts.
  replaced();
}

}  // namespace ui
