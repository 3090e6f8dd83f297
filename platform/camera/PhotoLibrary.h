#pragma once

// PhotoLibrary: the stand-in of the phone's photo album and its picker.
//   - Saving: writeImageToSavedPhotosAlbum() writes the picture as a PNG file
//     under <home>/Media/DCIM, numbered after the highest "IMG_NNNN.png"
//     there (pictures kept from earlier runs are never overwritten), and calls
//     back on the main queue with the outcome; savedPhotos() lists the files
//     saved since the last reset.
//   - Picking: pickImage() stands for the picker the user answers. What the
//     user picks is scripted (scriptPick with a picture file, or scriptCancel);
//     unscripted, the user picks the newest picture file of the album folder
//     (by name), or, while it holds none, the sample picture a new phone's
//     album has (kSampleWidth x kSampleHeight, one colour). The answer comes
//     on the main queue: the picture, or nullptr when the user cancels or the
//     scripted file does not decode.
//   - isAvailable(): whether the application may use the album (settable, to
//     play a refused permission); unavailable, saving fails and picking
//     cancels.
// Process-wide (shared()), reset between tests; thread-safe.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/runtime/core/Status.h"

namespace ui {
class Image;
}

namespace camera {

class PhotoLibrary {
 public:
  using SaveCompletion = std::function<void(const rt::Status& status)>;
  using PickCompletion = std::function<void(const std::shared_ptr<ui::Image>& image)>;

  static constexpr const char* kErrorDomain = "PhotoLibrary";
  static constexpr double kSampleWidth = 640;
  static constexpr double kSampleHeight = 480;
  enum Code : long { kUnavailable = 1, kWriteFailed = 2 };

  static PhotoLibrary& shared();

  bool isAvailable() const;
  void setAvailable(bool available);

  void writeImageToSavedPhotosAlbum(const std::shared_ptr<ui::Image>& image, SaveCompletion completion);
  std::vector<std::filesystem::path> savedPhotos() const;

  void scriptPick(std::filesystem::path picture);
  void scriptCancel();
  void pickImage(PickCompletion completion);
  // What the album shows first: its newest picture (the sample picture while
  // it holds none); null when unavailable or the file does not decode.
  std::shared_ptr<ui::Image> newestPicture() const;
  // How many times the picker was shown.
  int pickerShownCount() const;

  // Back to the state of a new run (available, nothing saved or scripted).
  void reset();

 private:
  static std::shared_ptr<ui::Image> sampleImage();
  std::filesystem::path albumFolder() const;
  // The highest NNNN of the album's "IMG_NNNN.png" files, 0 when none.
  int highestNumberInAlbum() const;
  // The newest picture file of the album folder, or an empty path.
  std::filesystem::path newestInAlbum() const;

  mutable std::mutex mutex_;  // guards everything below
  bool available_ = true;
  std::vector<std::filesystem::path> saved_;
  int shown_ = 0;
  enum class Script { None, Pick, Cancel };
  Script script_ = Script::None;
  std::filesystem::path nextPick_;
};

}  // namespace camera
