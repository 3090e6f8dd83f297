#pragma once

// SVChatHelper: the chat's media files and labels. Names new media files in
// Documents/mediaCache ("<uid>--<yyyy-MM-dd-HH-mm-ss>" with the suffix of the
// kind: "_bigImage" for a picture, ".svpk" for a drawing package, none for a
// voice recording), writes pictures as JPEG at the encoder's lowest quality,
// makes the rounded 100-point thumbnail ("smallImage" in place of "bigImage")
// beside every picture, turns a picked or recorded file into the name a
// message stores (relative to Documents), formats durations and message
// dates, splits a file-service reference and fits an image into a box.
//
// Stateless class operations, any thread (the file names handed out are
// reserved under a lock). Failures are values: false, nothing, an unchanged
// name.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/graphics/Image.h"

class SVChatHelper {
 public:
  static constexpr const char* kMediaFolder = "mediaCache";
  static constexpr double kThumbnailEdge = 100;  // points
  static constexpr double kThumbnailRadius = 5;  // pixels

  static std::filesystem::path mediaFolder();
  // Full paths of new files. Two names made within one second differ: the
  // later gets "-2", "-3", ... after its time, before its suffix.
  static std::string getDocumentImageFilePath();
  static std::string getDocumentVideoFilePath();
  static std::string getDocumentRecordFilePath();

  // JPEG at the lowest quality; whether the file was written.
  static bool writeImage(const std::shared_ptr<ui::Image>& image, const std::string& path);
  // The thumbnail of a picture whose full path ends in "bigImage", written
  // beside it unless one is there; a missing image gives the default
  // picture's thumbnail. Whether a thumbnail is there afterwards.
  static bool storeSmallImageWithImage(const std::shared_ptr<ui::Image>& image, const std::string& path);
  // A downloaded full-size picture, stored when its path ends in "bigImage"
  // and nothing is there yet.
  static bool wtiteBingImage(const std::shared_ptr<ui::Image>& image, const std::string& path);
  // The image with its corners rounded (pixels outside become transparent).
  static std::shared_ptr<ui::Image> makeRoundedImage(const std::shared_ptr<ui::Image>& image, double radius);
  // The shrunk thumbnail bitmap itself (scale 1): its longer side is
  // kThumbnailEdge times the screen scale.
  static std::shared_ptr<ui::Image> thumbnailOf(const ui::Image& image, double screenScale);

  // A picture path as a message stores it (relative to Documents), copying a
  // file from tmp/ or from elsewhere in Documents into a new picture name and
  // making its thumbnail; nothing for a missing file under Documents.
  static std::optional<std::string> confirmImageFilepathWithPath(const std::string& path);
  // A drawing package path as a message stores it.
  static std::string confirmVideoFilepathWithPath(const std::string& path);

  // "mm:ss" below an hour, "hh:mm:ss" from an hour.
  static std::string convertTimeToStr(int64_t seconds);
  // The date label of a message time, in the device's time zone, against `now`.
  static std::string getChatDate(double time, double now);
  static std::string getChatDate(double time);
  // [host, port, key] of "host:port|key", or nothing.
  static std::optional<std::array<std::string, 3>> getHostAndPortAndKeyWithString(const std::string& reference);
  // The image itself when it fits the box (pixels), else shrunk to fit at scale 1.
  static std::shared_ptr<ui::Image> imageFitSize(const std::shared_ptr<ui::Image>& image, ui::Size box);
};
