#pragma once

// SVFZImageUploadModel: the files of one post waiting for upload, pictures
// (type 0) or one voice note (type 1). The files live in the signed-in user's
// upload folder ("upload_cache"), a picture's JPEG thumbnail beside it as
// "<name>.thumb". For each local name the set keeps its server address once
// uploaded (mapUrls: false until then), netUrls in upload order (the name
// until uploaded), and thumblUrls: "_<W>x<H>" pixel sizes per picture while
// incomplete, completed once the set is complete to "<address>_<W>x<H>"
// (pictures) or "audio","none" (voice). The completion rewrites only entries
// not completed yet, so reading the list again, or after a restore, changes
// nothing.
//
// The dictionary form carries "type" as well, so a restored voice set stays a
// voice set. Names read back are used only when they are plain file names:
// a name that would leave the upload folder is never written, read or
// deleted. "durable" says whether the pictures were flushed to the disk: a
// task that resumes after a restart must only ever be stored with a durable
// set. Plain model; one thread at a time.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/model/SVModel.h"
#include "platform/runtime/core/Status.h"

namespace ui {
class Image;
}

class SVFZImageUploadModel : public SVModel {
 public:
  static constexpr int kPictures = 0;
  static constexpr int kVoice = 1;
  static constexpr double kSingleThumbHeight = 100;
  static constexpr double kGridThumbSide = 70;

  static std::shared_ptr<SVFZImageUploadModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVFZImageUploadModel>(dict);
  }
  // Writes each picture that has an extension into the upload folder with its
  // thumbnail; a picture that cannot be written is left out. Nothing is
  // flushed to the disk here: the set is not durable until flushPictures()
  // has run (a set uploaded in the foreground and never resumed needs none).
  // `images`, when given, holds the picture each JPEG was encoded from (same
  // index; null where there is none): its pixel size and thumbnail are taken
  // from it, so that JPEG is not decoded again. Without one the JPEG is
  // decoded for them.
  static std::shared_ptr<SVFZImageUploadModel> ImageUploadWithData(
      const std::vector<std::string>& datas, const std::vector<std::string>& exts,
      const std::vector<std::shared_ptr<ui::Image>>& images = {});
  // One picture written into the upload folder: its file name and its
  // "_<W>x<H>" size entry.
  struct WrittenPicture {
    std::string name;
    std::string pixels;
  };
  // Writes one picture under a new name into `folder` (the upload folder, as
  // getRoot() gave it) with its thumbnail, the way ImageUploadWithData writes
  // each (`single`: the set has this one picture). Nothing when the extension
  // or folder is empty or the picture cannot be written. Any thread: many
  // pictures may be written at once.
  static std::optional<WrittenPicture> writePicture(const std::string& folder, const std::string& data,
                                                    const std::string& ext, const std::shared_ptr<ui::Image>& image,
                                                    bool single, double scale);
  // The set of pictures written by writePicture, in the order given; the
  // ones not written are left out. Not durable, none uploaded.
  static std::shared_ptr<SVFZImageUploadModel> withWrittenPictures(
      const std::vector<std::optional<WrittenPicture>>& pictures);
  // A voice set of the recorded file (expected in the upload folder); null
  // without a path.
  static std::shared_ptr<SVFZImageUploadModel> audioUploadWithPath(const std::optional<std::string>& path);

  // The upload folder of the signed-in user (empty when nobody is).
  static std::string getRoot();
  // Paths of a name and its thumbnail; empty for a name that is no plain file name.
  static std::string getUrl(const std::optional<std::string>& name);
  static std::string getThumbUrl(const std::optional<std::string>& name);

  std::string className() const override { return "SVFZImageUploadModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  bool isComplete() const { return countComplete == static_cast<int>(localUrls.size()); }
  bool isError() const { return false; }
  // Whether the name is in the set and still has no address.
  bool isNotUploaded(const std::string& name) const;
  // The first name still to upload.
  std::optional<std::string> nextToUpload() const;
  // Records the address of an uploaded file; an empty address, a name not in
  // the set or one already recorded changes nothing.
  void setNetUrl(const std::string& url, const std::string& name);
  // The thumbnail list, completed once the set is complete.
  const std::vector<std::string>& thumbnails();
  // Deletes every file of the set and its thumbnail (errors ignored).
  void clear() const;

  // A set of the same pictures, thumbnails and sizes under names of its own,
  // hard links of this set's files (copies where the folder allows no link),
  // so either set's clear() leaves the other's files whole. Not durable, none
  // uploaded; null when a picture could not be linked or copied (nothing of
  // the new set is left behind then).
  std::shared_ptr<SVFZImageUploadModel> linkedCopy() const;
  // The paths of the set's pictures (not their thumbnails).
  std::vector<std::string> picturePaths() const;
  // Flushes the files and the folders they are in to the disk; the first
  // error, or OK. Any thread.
  static rt::Status flushToDisk(const std::vector<std::string>& paths);

  int type = kPictures;
  std::vector<std::string> localUrls;
  rt::Json mapUrls = rt::Json::object();
  std::vector<std::string> netUrls;
  int countComplete = 0;
  std::vector<std::string> thumblUrls;
  // Whether the pictures are known to be on the disk. A set read back without
  // the entry was stored before sets could be otherwise: durable.
  bool durable = true;

 private:
  // The preview JPEG of a picture: 100 points high when it is the post's only
  // picture, else a 70-point square filled from its middle.
  static std::optional<std::string> thumbnailOf(const ui::Image& image, bool single);
};
