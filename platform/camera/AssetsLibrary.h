#pragma once

// AssetsLibrary: the phone's photo library seen as albums, over the folders
// the photo album stand-in keeps under the application home:
//   - the saved photos (the camera roll): <home>/Media/DCIM, the folder
//     PhotoLibrary saves into; always reported, first;
//   - every other album: a folder <home>/Media/Albums/<name>, named after it,
//     reported in name order.
// An album's items are its picture files (.png, .jpg, .jpeg) and videos
// (.mov), oldest first, which here is name order. A video file holds its
// poster picture (this machine plays no video); its length in seconds ends
// its name after the last '_' ("VID_0003_12.5s.mov"), 0 without one.
//
// Enumeration answers as the platform's does: one call per album on the main
// queue, then one with no album at the end; while the album may not be used
// (PhotoLibrary::isAvailable) the failure comes instead. Counting and listing
// read the folders at once. Stateless apart from the home; any thread.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/core/Status.h"

namespace camera {

enum class AssetsFilter { AllAssets, AllPhotos, AllVideos };

enum GroupTypes : unsigned {
  GroupSavedPhotos = 1u << 0,
  GroupAlbum = 1u << 1,
  GroupAll = GroupSavedPhotos | GroupAlbum,
};

struct AssetsItem {
  std::filesystem::path file;
  bool isVideo = false;
  double duration = 0;  // seconds, videos only

  bool passes(AssetsFilter filter) const;
};

struct AssetsGroup {
  GroupTypes type = GroupAlbum;
  std::string name;
  std::filesystem::path folder;

  // Items under `filter`, oldest first.
  std::vector<AssetsItem> items(AssetsFilter filter = AssetsFilter::AllAssets) const;
  long numberOfAssets(AssetsFilter filter = AssetsFilter::AllAssets) const;
  // The newest item under the filter, or an empty path.
  std::filesystem::path posterFile(AssetsFilter filter = AssetsFilter::AllAssets) const;
};

class AssetsLibrary {
 public:
  static constexpr const char* kErrorDomain = "AssetsLibrary";
  static constexpr const char* kSavedPhotosName = "相机胶卷";
  enum Code : long { kAccessDenied = 1, kBadName = 2, kWriteFailed = 3 };

  using GroupBlock = std::function<void(const AssetsGroup* group)>;  // null: the end
  using FailureBlock = std::function<void(const rt::Status& error)>;

  static std::filesystem::path savedPhotosFolder();
  static std::filesystem::path albumsFolder();

  // Reports the albums of `types` asynchronously on the main queue.
  static void enumerateGroupsWithTypes(unsigned types, GroupBlock each, FailureBlock failure);
  // The same albums, at once.
  static std::vector<AssetsGroup> groups(unsigned types = GroupAll);

  // Seeding (tests, the run command's demo phone): makes the album (kept when
  // it exists) and copies a picture or video file into it under `name` (its
  // own file name when empty); an empty album name is the saved photos. A
  // name that is not one plain path element is refused.
  static rt::Status addAlbum(const std::string& album);
  static rt::Result<std::filesystem::path> addFile(const std::string& album, const std::filesystem::path& file,
                                                   const std::string& name = {});
};

}  // namespace camera
