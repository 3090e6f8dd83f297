#pragma once

// SVCZAddView: the pictures of a class-circle post. One picture is a box
// fitted into 150 points by the picture's size as the shared memory cache
// knows it (113 × 150 while unknown); several are 96-point squares on a
// 101-point pitch, two columns for four pictures, else three. Each view
// shows the placeholder, then the cached picture or its download. A tap
// opens the post's pictures in the photo browser at the tapped one.
//
// The memory cache of pictures (30, keyed by address) is shared by every
// list for the life of the process (reset with the singletons). Made with
// make<SVCZAddView>(frame); main thread only.

#include <memory>
#include <string>
#include <vector>

#include "common/photo/SVPhotoView.h"
#include "friendzone/classcircle/SVCZTalkModel.h"
#include "platform/ui/views/View.h"

class ImageMemoryCache;

class SVCZAddView : public ui::View, public SVPhotoViewDelegate {
 public:
  static constexpr double kBoxSide = 150;
  static constexpr double kSquare = 96;
  static constexpr double kPitch = 101;
  static constexpr std::size_t kCacheLimit = 30;

  std::string className() const override { return "SVCZAddView"; }
  ~SVCZAddView() override;

  static double heightForModel(const SVCZTalkModel& post);
  // The one-picture box of a picture of w × h points.
  static ui::Size boxForSize(double w, double h);
  static ImageMemoryCache& cache();

  void doSVAddShowView(const std::shared_ptr<SVCZTalkModel>& post);
  const std::shared_ptr<SVCZTalkModel>& model() const { return model_; }
  const std::vector<std::shared_ptr<SVPhotoView>>& pictureViews() const { return pictureViews_; }
  void tapImage(long tag);

 private:
  static ui::Size cachedSize(const std::string& url);

  std::shared_ptr<SVCZTalkModel> model_;
  std::vector<std::shared_ptr<SVPhotoView>> pictureViews_;
};
