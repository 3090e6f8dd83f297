/*
 * Presents folders on disk as photo albums. Listing goes from groups() to the folder of each
 * AssetsGroup, whose items() reads and filters the files; counting and the poster are built on
 * items(), so each call sees the disk as it is at that moment. Enumeration posts the result of
 * groups() to the main queue, and addAlbum() and addFile() write the folders that the listing
 * reads.
 */
#include "platform/camera/AssetsLibrary.h"

#include <algorithm>
#include <cstdlib>

#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"

namespace camera {

namespace {

bool isAlbumPicture(const std::string& extension) {
  return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

double albumVideoDuration(const std::filesystem::path& file) {
  // "<anything>_<seconds>s"
  const std::string stem = file.stem().string();
  const auto underscore = stem.rfind('_');
  // At least one character must stand between the underscore and the final 's', which is why the
  // size is compared with underscore + 3.
  if (underscore == std::string::npos || stem.size() < underscore + 3 || stem.back() != 's') return 0;
  // For "VID_0003_12.5s" the size is 14 and the last underscore is at 8, so the 4 characters from
  // 9 on, "12.5", are taken.
  const std::string digits = stem.substr(underscore + 1, stem.size() - underscore - 2);
  char* end = nullptr;
  const double seconds = std::strtod(digits.c_str(), &end);
  // The whole text must be a number: "12x" stops strtod at the 'x' and gives 0.
  return (end && *end == 0 && seconds > 0) ? seconds : 0;
}

// One plain element: no separators, not "." or "..", not empty.
bool isPlainAlbumName(const std::string& name) {
  // A '/' would lead into another folder and a NUL would cut the path short in system calls. With
  // '/' refused, ".." is dangerous only as the whole name.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

bool AssetsItem::passes(AssetsFilter filter) const {
  switch (filter) {
    case AssetsFilter::AllPhotos: return !isVideo;
    case AssetsFilter::AllVideos: return isVideo;
    case AssetsFilter::AllAssets: break;
  }
  return true;
}

std::vector<AssetsItem> AssetsGroup::items(AssetsFilter filter) const {
  std::vector<AssetsItem> out;
  std::error_code ec;
  // The error-code forms keep a missing or unreadable folder from throwing; it simply lists as
  // empty.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const auto extension = it->path().extension().string();
    AssetsItem item{it->path(), extension == ".mov", 0};
    if (item.isVideo) item.duration = albumVideoDuration(item.file);
    else if (!isAlbumPicture(extension)) continue;
    if (item.passes(filter)) out.push_back(std::move(item));
  }
  // Directory iteration has no set order; posterFile() relies on this sort when it takes the last
  // item.
  std::sort(out.begin(), out.end(),
            [](const AssetsItem& a, const AssetsItem& b) { return a.file.filename() < b.file.filename(); });
  return out;
}

long AssetsGroup::numberOfAssets(AssetsFilter filter) const { return static_cast<long>(items(filter).size()); }

std::filesystem::path AssetsGroup::posterFile(AssetsFilter filter) const {
  auto all = items(filter);
  return all.empty() ? std::filesystem::path() : all.back().file;
}

std::filesystem::path AssetsLibrary::savedPhotosFolder() { return rt::Home::shared().root() / "Media" / "DCIM"; }

std::filesystem::path AssetsLibrary::albumsFolder() { return rt::Home::shared().root() / "Media" / "Albums"; }

std::vector<AssetsGroup> AssetsLibrary::groups(unsigned types) {
  std::vector<AssetsGroup> out;
  if (!PhotoLibrary::shared().isAvailable()) return out;
  if (types & GroupSavedPhotos) out.push_back({GroupSavedPhotos, kSavedPhotosName, savedPhotosFolder()});
  if (types & GroupAlbum) {
    std::vector<AssetsGroup> albums;
    std::error_code ec;
    // Without an albums folder the iterator starts with an error, so there are no albums and no
    // failure.
    for (std::filesystem::directory_iterator it(albumsFolder(), ec), end; !ec && it != end; it.increment(ec))
      if (it->is_directory(ec)) albums.push_back({GroupAlbum, it->path().filename().string(), it->path()});
    // Sorted apart from the result, so the saved photos keep their place in front whatever the
    // albums are called.
    std::sort(albums.begin(), albums.end(), [](const AssetsGroup& a, const AssetsGroup& b) { return a.name < b.name; });
    out.insert(out.end(), albums.begin(), albums.end());
  }
  return out;
}

// The albums are listed during the call, not when the blocks run, so later changes on disk do not
// show. Each posted block owns a copy of its group, and the pointer passed to the callback is
// valid only during that callback.
void AssetsLibrary::enumerateGroupsWithTypes(unsigned types, GroupBlock each, FailureBlock failure) {
  if (!PhotoLibrary::shared().isAvailable()) {
    auto error = rt::Status::Error(kErrorDomain, kAccessDenied, "the application may not use the photo library");
    if (failure) rt::mainQueue()->async([failure, error] { failure(error); });
    return;
  }
  if (!each) return;
  // Each album, then the end, as separate turns of the main queue.
  for (const auto& group : groups(types)) rt::mainQueue()->async([each, group] { each(&group); });
  rt::mainQueue()->async([each] { each(nullptr); });
}

rt::Status AssetsLibrary::addAlbum(const std::string& album) {
  // Tested before the name is joined to the folder, so a refused name touches nothing on disk.
  if (!isPlainAlbumName(album)) return rt::Status::Error(kErrorDomain, kBadName, "not an album name: " + album);
  return rt::Files::createDirectories(albumsFolder() / album);
}

rt::Result<std::filesystem::path> AssetsLibrary::addFile(const std::string& album, const std::filesystem::path& file,
                                                        const std::string& name) {
  std::filesystem::path folder = savedPhotosFolder();
  if (!album.empty()) {
    if (auto made = addAlbum(album); !made.ok()) return made;
    folder = albumsFolder() / album;
  } else if (auto made = rt::Files::createDirectories(folder); !made.ok()) {
    return made;
  }
  const std::string target = name.empty() ? file.filename().string() : name;
  // Also catches a source path that ends in '/', whose filename is empty.
  if (!isPlainAlbumName(target)) return rt::Status::Error(kErrorDomain, kBadName, "not a file name: " + target);
  if (auto copied = rt::Files::copyItem(file, folder / target); !copied.ok())
    return rt::Status::Error(kErrorDomain, kWriteFailed, copied.message());
  return folder / target;
}

}  // namespace camera
