/*
 * Keeps the files of a post being sent and how far their upload has come. A set is built from
 * picture data, a voice path, a stored dictionary or another set. localUrls, netUrls and
 * thumblUrls belong together by index, while mapUrls holds false under a file's name until
 * setNetUrl puts its address there. nextToUpload reads that state, and thumbnails() joins
 * addresses and sizes once the set is complete. File names are resolved against the user's upload
 * folder at each use, so the set stores names and not paths.
 */
#include "friendzone/data/SVFZImageUploadModel.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <system_error>

#include <fmt/format.h>

#include "foundation/model/friendzone/FriendZoneFields.h"
#include "platform/runtime/crypto/Random.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"
#include "request/session/SVUserController.h"

namespace {

// Accepts a single path component, so a joined path stays inside the folder: "a.jpg" passes, while
// "", "..", "a/b" and "../a" don't. A NUL is refused because C file calls would end the path
// there.
bool uploadFolderName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

std::string SVFZImageUploadModel::getRoot() {
  return SVUserController::SObject()->userUploadCacheDic().value_or("");
}

// An empty result stands for no folder, no name or a refused name. Callers must test for it before
// touching the disk.
std::string SVFZImageUploadModel::getUrl(const std::optional<std::string>& name) {
  const std::string root = getRoot();
  if (root.empty() || !name || !uploadFolderName(*name)) return {};
  return root + "/" + *name;
}

// An empty path stays empty, or the suffix alone would look like a usable file name.
std::string SVFZImageUploadModel::getThumbUrl(const std::optional<std::string>& name) {
  const std::string file = getUrl(name);
  return file.empty() ? file : file + ".thumb";
}

std::shared_ptr<SVFZImageUploadModel> SVFZImageUploadModel::ImageUploadWithData(
    const std::vector<std::string>& datas, const std::vector<std::string>& exts,
    const std::vector<std::shared_ptr<ui::Image>>& images) {
  const std::string folder = getRoot();
  const double scale = ui::Screen::mainScreen().scale();
  // Data without a matching extension is left out. The list of images may be shorter: a picture
  // without one is decoded from its data by writePicture. Whether the thumbnail is the single kind
  // depends on the number of datas, not on this count.
  const std::size_t count = std::min(datas.size(), exts.size());
  std::vector<std::optional<WrittenPicture>> written;
  for (std::size_t i = 0; i < count; ++i)
    written.push_back(writePicture(folder, datas[i], exts[i], i < images.size() ? images[i] : nullptr,
                                   datas.size() == 1, scale));
  return withWrittenPictures(written);
}

// Yields nothing if the picture can't be named or written. Failing to decode it or to make its
// thumbnail is no such failure: the picture is kept, just without a preview.
std::optional<SVFZImageUploadModel::WrittenPicture> SVFZImageUploadModel::writePicture(
    const std::string& folder, const std::string& data, const std::string& ext,
    const std::shared_ptr<ui::Image>& image, bool single, double scale) {
  if (folder.empty() || ext.empty()) return std::nullopt;
  // "_0x0" remains as the size when the data can't be decoded. The name is checked after the
  // extension is added, since the extension comes from the caller.
  WrittenPicture picture{rt::uuidString() + "." + ext, "_0x0"};
  if (!uploadFolderName(picture.name)) return std::nullopt;
  const std::string path = folder + "/" + picture.name;
  if (!rt::Files::createFile(path, data).ok()) {
    rt::Log::warn("picture of the post not written: {}", path);
    return std::nullopt;
  }
  // An image handed in spares decoding the data again.
  std::shared_ptr<ui::Image> source = image;
  if (!source) {
    if (auto decoded = ui::Image::imageWithData(data, scale); decoded.ok()) source = decoded.value();
  }
  if (source) {
    // Pixels, not points: a picture of 1200 by 900 pixels gives "_1200x900". The leading
    // underscore is what thumbnails() and linkedCopy() look for later.
    picture.pixels = fmt::format("_{}x{}", source->pixelWidth(), source->pixelHeight());
    // The thumbnail only previews the pending post: never flushed.
    if (auto thumb = thumbnailOf(*source, single)) (void)rt::Files::createFile(path + ".thumb", *thumb);
  }
  return picture;
}

// Pictures that weren't written are skipped in all the lists at once, so the indexes still match.
// netUrls starts with the local names, which setNetUrl replaces one by one. The set starts as not
// durable because nothing here has flushed its files.
std::shared_ptr<SVFZImageUploadModel> SVFZImageUploadModel::withWrittenPictures(
    const std::vector<std::optional<WrittenPicture>>& pictures) {
  auto set = make<SVFZImageUploadModel>();
  set->type = kPictures;
  set->durable = false;
  for (const auto& picture : pictures) {
    if (!picture) continue;
    set->localUrls.push_back(picture->name);
    set->netUrls.push_back(picture->name);
    set->mapUrls[picture->name] = false;
    set->thumblUrls.push_back(picture->pixels);
  }
  return set;
}

std::optional<std::string> SVFZImageUploadModel::thumbnailOf(const ui::Image& image, bool single) {
  const ui::Size size = image.size();
  std::shared_ptr<ui::Image> thumb;
  // A thumbnail is a large reduction of a photo: Medium's halvings cost a
  // tenth of the full filter and look alike at this size.
  constexpr auto kQuality = ui::InterpolationQuality::Medium;
  // A single picture keeps its proportions at a fixed height: one of 400 by 200 becomes twice as
  // wide as kSingleThumbHeight. A height of zero is left without a thumbnail, as it would be
  // divided by.
  if (single) {
    if (size.height > 0) {
      thumb = image.scaledToSize({size.width * kSingleThumbHeight / size.height, kSingleThumbHeight}, kQuality);
    }
  } else {
    thumb = image.aspectFillToSize({kGridThumbSide, kGridThumbSide}, kQuality);
  }
  if (!thumb) return std::nullopt;
  auto jpeg = thumb->jpegData(1.0);
  if (!jpeg.ok()) return std::nullopt;
  return std::move(jpeg).value();
}

// Just the last path component is kept, "/x/y/a.amr" becoming "a.amr". getUrl later looks for that
// name in the upload folder, so the recording has to be there already.
std::shared_ptr<SVFZImageUploadModel> SVFZImageUploadModel::audioUploadWithPath(const std::optional<std::string>& path) {
  if (!path) return nullptr;
  const auto slash = path->rfind('/');
  const std::string name = slash == std::string::npos ? *path : path->substr(slash + 1);
  auto set = make<SVFZImageUploadModel>();
  set->type = kVoice;
  set->localUrls = {name};
  set->netUrls = {name};
  set->mapUrls[name] = false;
  set->thumblUrls = {"audio"};
  return set;
}

void SVFZImageUploadModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  type = rt::intValue(rt::valueForKey(dict, "type")) == kVoice ? kVoice : kPictures;
  localUrls = fzfields::texts(dict, "localImageUrls");
  netUrls = fzfields::texts(dict, "netImageUrls");
  thumblUrls = fzfields::texts(dict, "thumblUrls");
  const rt::Json& map = rt::valueForKey(dict, "mapUrls");
  // Anything but an object becomes an empty map. isNotUploaded then answers false for every name,
  // so nextToUpload has nothing to offer.
  mapUrls = map.is_object() ? map : rt::Json::object();
  countComplete = rt::intValue(rt::valueForKey(dict, "countComplete"));
  const rt::Json& flushed = rt::valueForKey(dict, "durable");
  // Only a stored false counts as not flushed; a dictionary without the key reads as durable.
  durable = !flushed.is_boolean() || flushed.get<bool>();
}

// The keys differ from some field names ("localImageUrls" for localUrls) and must stay the same as
// those initWithDictionary reads.
rt::Json SVFZImageUploadModel::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  dict["type"] = type;
  dict["localImageUrls"] = localUrls;
  dict["mapUrls"] = mapUrls;
  dict["netImageUrls"] = netUrls;
  dict["countComplete"] = countComplete;
  dict["thumblUrls"] = thumblUrls;
  dict["durable"] = durable;
  return dict;
}

// A string entry is the address of an uploaded file. A name the map doesn't know also gives false,
// so no address can be recorded for a foreign file.
bool SVFZImageUploadModel::isNotUploaded(const std::string& name) const {
  const auto entry = mapUrls.find(name);
  return entry != mapUrls.end() && !entry->is_string();
}

// Follows localUrls, so files go up in the post's order and not in the map's. A file that failed
// still has its false entry and is offered again on the next call.
std::optional<std::string> SVFZImageUploadModel::nextToUpload() const {
  if (isComplete()) return std::nullopt;
  for (const auto& name : localUrls) {
    if (isNotUploaded(name)) return name;
  }
  return std::nullopt;
}

// An address is taken once per name: a repeated report finds a string in the map and returns
// before countComplete could rise again. With localUrls {a, b}, an address for b goes to
// netUrls[1].
void SVFZImageUploadModel::setNetUrl(const std::string& url, const std::string& name) {
  if (url.empty() || !isNotUploaded(name)) return;
  mapUrls[name] = url;
  ++countComplete;
  for (std::size_t i = 0; i < localUrls.size() && i < netUrls.size(); ++i) {
    if (localUrls[i] == name) netUrls[i] = url;
  }
}

// Rewrites thumblUrls in place once the set is complete: "_1200x900" becomes the address followed
// by "_1200x900". Such an entry no longer starts with an underscore, so calling again adds
// nothing. A voice set gets "none" after "audio", likewise once.
const std::vector<std::string>& SVFZImageUploadModel::thumbnails() {
  if (!isComplete()) return thumblUrls;
  if (type == kVoice) {
    if (thumblUrls.empty() || thumblUrls.back() != "none") thumblUrls.push_back("none");
    return thumblUrls;
  }
  for (std::size_t i = 0; i < thumblUrls.size() && i < netUrls.size(); ++i) {
    // A size entry not yet behind its address.
    if (thumblUrls[i].starts_with("_")) thumblUrls[i] = netUrls[i] + thumblUrls[i];
  }
  return thumblUrls;
}

// Removes files but leaves the lists as they are. Results are ignored, so a file already gone
// doesn't stop the others.
void SVFZImageUploadModel::clear() const {
  for (const auto& name : localUrls) {
    const std::string path = getUrl(name);
    if (path.empty()) continue;
    (void)rt::Files::removeItem(path);
    (void)rt::Files::removeItem(getThumbUrl(name));
  }
}

// Gives the same files fresh names, so clear() on either set leaves the other's files in place.
// Upload state isn't carried over: the copy starts with no addresses. If one file can't be taken
// over, those already linked are removed and null is returned, so no caller gets part of a post.
std::shared_ptr<SVFZImageUploadModel> SVFZImageUploadModel::linkedCopy() const {
  auto copy = make<SVFZImageUploadModel>();
  copy->type = type;
  copy->durable = false;
  // A hard link costs no second copy of the data but can't cross file systems; then the file is
  // copied. The error_code form reports failure without throwing.
  auto linkOrCopy = [](const std::string& from, const std::string& to) {
    std::error_code error;
    std::filesystem::create_hard_link(from, to, error);
    return !error || rt::Files::copyItem(from, to).ok();
  };
  for (std::size_t i = 0; i < localUrls.size(); ++i) {
    const std::string& name = localUrls[i];
    const auto dot = name.rfind('.');
    // Keeps the extension: "x.jpg" gets a new name ending in ".jpg".
    const std::string fresh = rt::uuidString() + (dot == std::string::npos ? std::string() : name.substr(dot));
    const std::string from = getUrl(name);
    const std::string to = getUrl(fresh);
    if (from.empty() || to.empty() || !linkOrCopy(from, to)) {
      rt::Log::warn("picture of the post not linked: {}", from);
      copy->clear();
      return nullptr;
    }
    // A missing thumbnail only leaves the pending post without its preview.
    if (type == kPictures && rt::Files::exists(getThumbUrl(name)))
      (void)linkOrCopy(getThumbUrl(name), getThumbUrl(fresh));
    copy->localUrls.push_back(fresh);
    copy->netUrls.push_back(fresh);
    copy->mapUrls[fresh] = false;
    // The size part of the entry, whether or not an address is before it.
    const std::string entry = i < thumblUrls.size() ? thumblUrls[i] : std::string("_0x0");
    const auto size = entry.rfind('_');
    copy->thumblUrls.push_back(type == kVoice || size == std::string::npos ? entry : entry.substr(size));
  }
  return copy;
}

// Thumbnails aren't listed, so a flush of these paths doesn't wait for them.
std::vector<std::string> SVFZImageUploadModel::picturePaths() const {
  std::vector<std::string> paths;
  for (const auto& name : localUrls) {
    if (std::string path = getUrl(name); !path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

// Tries every path even after a failure and returns the first error met. An empty list gives OK.
rt::Status SVFZImageUploadModel::flushToDisk(const std::vector<std::string>& paths) {
  rt::Status first = rt::Status::OK();
  auto flush = [&first](const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    // errno is saved at once, because close() may overwrite it.
    int error = fd < 0 ? errno : 0;
    if (fd >= 0 && ::fsync(fd) != 0) error = errno;
    if (fd >= 0) ::close(fd);
    if (error != 0 && first.ok()) first = rt::Files::errorStatus(error, "cannot flush", path);
  };
  // A set, so a shared folder is flushed once: five pictures in one folder take six flushes, not
  // ten.
  std::set<std::string> folders;
  for (const auto& path : paths) {
    flush(path, O_RDONLY);
    folders.insert(std::filesystem::path(path).parent_path().string());
  }
  // The names themselves (new files, new links) live in the folder.
  for (const auto& folder : folders) flush(folder, O_RDONLY | O_DIRECTORY);
  return first;
}
