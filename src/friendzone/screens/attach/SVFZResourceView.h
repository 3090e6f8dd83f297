#pragma once

// SVFZResourceView: the attachment block of a post: a link button (type 4,
// 50 points high), the voice-note player (type 2, the player's height) or the
// picture grid (type 1, the grid's height). A block without items, or of
// another type, is hidden and 0 high. A tap on a link tells the delegate.
//
// Made with make<SVFZResourceView>(frame) (its width is the block's); owned by
// its cell or row; the delegate is held weakly. Main thread only.

#include <memory>
#include <string>

#include "foundation/model/friendzone/SVFZContentModel.h"
#include "platform/ui/views/View.h"

class SVFZResourceViewDelegate {
 public:
  virtual ~SVFZResourceViewDelegate() = default;
  virtual void onResourceItemTouch(const std::shared_ptr<SVFZResModel>& model) = 0;
};

class SVFZResourceView : public ui::View {
 public:
  static constexpr double kLinkHeight = 50;
  static constexpr double kVoiceHeight = 49;
  static constexpr const char* kLinkPlaceholder = "SVFZShareLinkPlaceholder";

  std::string className() const override { return "SVFZResourceView"; }

  // The height to reserve for the attachment; the width is not used.
  static double getHeightForModel(const std::shared_ptr<SVFZResModel>& model, double width);

  const std::shared_ptr<SVFZResModel>& model() const { return model_; }
  // Shows the attachment and takes its height.
  void setModel(const std::shared_ptr<SVFZResModel>& model);
  void setDelegate(const std::shared_ptr<SVFZResourceViewDelegate>& delegate) { delegate_ = delegate; }

 private:
  void showLink();
  void showVoice();
  void showPictures();
  void setHeight(double height);

  std::shared_ptr<SVFZResModel> model_;
  std::weak_ptr<SVFZResourceViewDelegate> delegate_;
};
