#pragma once

// Pasteboard: the general pasteboard that copy and paste share: a string, an
// image, or data under a type name ("public.png"). Setting one kind of
// content replaces what was there, counts a change and posts
// "UIPasteboardChangedNotification". generalPasteboard() is a process-wide
// singleton emptied between tests. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Image;

inline constexpr const char* UIPasteboardChangedNotification = "UIPasteboardChangedNotification";

class Pasteboard {
 public:
  static Pasteboard& generalPasteboard();

  // The first string, or nothing.
  std::optional<std::string> string() const;
  void setString(const std::string& text);
  const std::vector<std::string>& strings() const { return strings_; }
  void setStrings(std::vector<std::string> strings);
  // The first image, or nullptr.
  std::shared_ptr<Image> image() const;
  void setImage(const std::shared_ptr<Image>& image);
  const std::vector<std::shared_ptr<Image>>& images() const { return images_; }
  void setImages(std::vector<std::shared_ptr<Image>> images);
  std::optional<std::string> dataForPasteboardType(const std::string& type) const;
  void setData(const std::string& bytes, const std::string& type);

  bool containsStrings() const { return !strings_.empty(); }
  bool containsImages() const { return !images_.empty(); }
  long changeCount() const { return changeCount_; }
  // Empties it (a change).
  void clear();

 private:
  void replaced();

  std::vector<std::string> strings_;
  std::vector<std::shared_ptr<Image>> images_;
  std::map<std::string, std::string> data_;
  long changeCount_ = 0;
};

}  // namespace ui
