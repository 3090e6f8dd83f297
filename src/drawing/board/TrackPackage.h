#pragma once

// TrackPackage: the drawing feature's working folders under the application
// home and the track package (".svpk"), a zip of the recording folder: one
// entry per file below "tmp/svdt", named by its path relative to it
// ("track/Track.svdt", "track/Track.mp3", "track/photo/<CRC name>").
// A replay unpacks a package into the preview folder "tmp/preview" and finds
// its track in the package's single top folder, whatever its name.
//
// One set of folders per process, shared by every board. Stateless; called
// on the main thread by the board. Packing and unpacking answer an rt::Status
// that the board only logs; a package that does not unpack leaves no preview
// folder, so its replay ends at its first tick.

#include <filesystem>
#include <string>

#include "platform/runtime/core/Status.h"

class TrackPackage {
 public:
  // Home-relative folders: tmp/svdt, tmp/svdt/track and tmp/preview.
  static std::filesystem::path svdtFolder();
  static std::filesystem::path trackFolder();
  static std::filesystem::path previewFolder();
  // "<home>/tmp/<name>.svpk"
  static std::string packagePath(const std::string& svdtFileName);

  // Creates tmp/svdt/track/photo with its parents; an error is ignored.
  static void createSvdtTmpDir();
  // Deletes tmp/svdt/track, or tmp/preview, when it is a folder.
  static void removeSvdtTmpDir();
  static void removeSvdtTmpPreviewDir();

  // Packs the recording folder into the package at `packagePath` (an empty
  // or missing folder gives an archive without entries).
  static rt::Status zip2SvdtFile(const std::string& packagePath);
  // Unpacks the package into the preview folder; a refused or damaged
  // package leaves no preview folder behind.
  static rt::Status unzipSvdtFile(const std::string& packagePath);

  // Whether `name` can name a photo of a package: the CRC-32 name of its
  // bytes, 1 to 8 hexadecimal digits, and nothing else (no path, no extension).
  static bool isPhotoName(const std::string& name);

  // The folder of the unpacked track: the preview folder's last entry in
  // name order, or "track" there when the folder cannot be listed.
  static std::filesystem::path unpackedTrackFolder();
};
