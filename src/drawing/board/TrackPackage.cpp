/*
 * Works out the working folders under the application home and moves a track between them and a
 * zip package. createSvdtTmpDir prepares the folder that a recording fills and zip2SvdtFile packs;
 * unzipSvdtFile fills the preview folder, where unpackedTrackFolder then finds the track. Paths
 * are derived anew on each call, so no state is kept here.
 */
#include "drawing/board/TrackPackage.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "drawing/board/ZipReader.h"
#include "drawing/board/ZipWriter.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"

namespace fs = std::filesystem;

namespace {

void removeFolder(const fs::path& folder) {
  std::error_code ec;
  // symlink_status looks at the entry itself, so a link to a folder is left alone, along with its
  // target.
  if (fs::is_directory(fs::symlink_status(folder, ec))) fs::remove_all(folder, ec);
}

}  // namespace

fs::path TrackPackage::svdtFolder() { return rt::Home::shared().tmp() / "svdt"; }

fs::path TrackPackage::trackFolder() { return svdtFolder() / "track"; }

fs::path TrackPackage::previewFolder() { return rt::Home::shared().tmp() / "preview"; }

std::string TrackPackage::packagePath(const std::string& svdtFileName) {
  return (rt::Home::shared().tmp() / (svdtFileName + ".svpk")).string();
}

void TrackPackage::createSvdtTmpDir() {
  static_cast<void>(rt::Files::createDirectories(trackFolder() / "photo"));
}

void TrackPackage::removeSvdtTmpDir() { removeFolder(trackFolder()); }

void TrackPackage::removeSvdtTmpPreviewDir() { removeFolder(previewFolder()); }

rt::Status TrackPackage::zip2SvdtFile(const std::string& packagePath) {
  const fs::path source = svdtFolder();
  std::vector<fs::path> files;
  std::error_code ec;
  if (fs::is_directory(source, ec)) {
    for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      // Only plain files: a link in the folder is never followed into the package.
      if (it->is_regular_file() && !it->is_symlink()) files.push_back(fs::relative(it->path(), source));
    }
  }
  ZipWriter zip;
  if (auto s = zip.create(packagePath); !s.ok()) return s;
  for (const auto& relative : files) {
    // Entry names are relative and use forward slashes on any platform: svdt/track/photo/1A
    // becomes track/photo/1A.
    if (auto s = zip.addFile((source / relative).string(), relative.generic_string()); !s.ok()) return s;
  }
  return zip.close();
}

rt::Status TrackPackage::unzipSvdtFile(const std::string& packagePath) {
  auto status = ZipReader::extractAll(packagePath, previewFolder().string());
  if (!status.ok()) removeSvdtTmpPreviewDir();
  return status;
}

bool TrackPackage::isPhotoName(const std::string& name) {
  // all_of is true for an empty string, hence the separate test. 1A2B passes; a.png fails at the
  // dot.
  return !name.empty() && name.size() <= 8 &&
         std::all_of(name.begin(), name.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

fs::path TrackPackage::unpackedTrackFolder() {
  const fs::path preview = previewFolder();
  std::error_code ec;
  std::vector<std::string> names;
  for (auto it = fs::directory_iterator(preview, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    names.push_back(it->path().filename().string());
  if (ec || names.empty()) return preview / "track";
  // Names compare byte by byte: of the entries notes and track, track is chosen.
  return preview / *std::max_element(names.begin(), names.end());
}
