#pragma once

// SVDownImageModel: a batch of pictures to upload (a mobile broadcast's
// photos). Each picture is written to the media cache folder
// (Documents/mediaCache) under a fresh name, a UUID, "." and its extension,
// with a JPEG thumbnail beside it (the name and ".thumb"); the batch keeps
// the names in order (ipArray) and, for each name, the server address once
// it is known (mapUrls: nothing until then, the not-uploaded mark). The
// batch is complete when every name has an address.
//
// Shared (std::shared_ptr); a plain holder used on one thread (the main
// queue). A picture that cannot be written is left out of the batch (logged).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SVDownImageModel {
 public:
  static constexpr const char* kMediaFolder = "mediaCache";
  static constexpr double kSingleThumbnailHeight = 100;  // points, aspect kept
  static constexpr double kGridThumbnailSide = 70;       // points, when several

  // A new batch of the data whose extension is given (data without one is skipped).
  static std::shared_ptr<SVDownImageModel> ImageUploadWithData(const std::vector<std::string>& datas,
                                                               const std::vector<std::string>& exts);

  // Records the address of a name; an empty address, or a name not in the
  // batch, changes nothing, and a name counts once.
  void setNetUrl(const std::string& address, const std::string& path);
  bool isComplete() const;
  // Whether the name still has no address.
  bool isNotUploaded(const std::string& name) const;

  // Documents/mediaCache, made when missing.
  static std::filesystem::path getRoot();
  static std::string getUrl(const std::string& name);
  static std::string getThumbUrl(const std::string& name);

  std::vector<std::string> ipArray;                              // names, in order
  std::map<std::string, std::optional<std::string>> mapUrls;     // name -> address
  std::vector<std::string> thumbUrls;                            // "_<w>x<h>" per picture
  std::vector<int64_t> toUserId;                                 // the receivers
  int countComplete = 0;
};
