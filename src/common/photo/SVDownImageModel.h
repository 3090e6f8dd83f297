#pragma once

// SVDownImageModel: one batch of pictures picked for an outgoing broadcast or
// post. ImageUploadWithData stores each picture unchanged under the media
// cache (Documents/mediaCache/<new unique id>.<extension>) with a JPEG
// thumbnail beside it ("<file>.thumb": 100 points high for a single picture,
// 70 x 70 filled for several); the caller uploads the files and records each
// server address with setNetUrl, and the batch is complete once every file
// has one (an address counts once per name). getPath turns the file-service
// reference of a downloaded chat file into its place under the signed-in
// user's media cache.
//
// Plain object of its maker; main thread. Failures are values: a picture that
// cannot be written is left out of the batch (logged); getPath gives nothing for a
// reference without ":" and "|", for an unsafe key (one that would leave its
// folder) or when nobody is signed in.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

class SVDownImageModel {
 public:
  static constexpr double kSingleThumbHeight = 100;
  static constexpr double kGridThumbSide = 70;

  static std::string getRoot();
  static std::string getUrl(const std::optional<std::string>& name);
  static std::string getThumbUrl(const std::optional<std::string>& name);
  // Pictures without an extension (beyond the extensions given) are skipped.
  static std::shared_ptr<SVDownImageModel> ImageUploadWithData(const std::vector<std::string>& datas,
                                                              const std::vector<std::string>& exts);
  static std::optional<std::string> getPath(const std::string& reference);

  // Records the server address of an uploaded file; an empty address, or a
  // name not in the batch, changes nothing, and a name counts once.
  void setNetUrl(const std::string& url, const std::string& path);
  bool isComplete() const { return countComplete == static_cast<int>(ipArray.size()); }
  // Whether the name is in the batch and still has no address.
  bool isNotUploaded(const std::string& name) const;

  std::vector<std::string> ipArray;
  // local name -> server address, or false while not uploaded.
  rt::Json mapUrls = rt::Json::object();
  // "_<width>x<height>" in pixels per picture ("_0x0" when it is no picture).
  std::vector<std::string> thumbUrls;
  int countComplete = 0;
  std::vector<std::int64_t> toUserId;
};
