#pragma once

// SVFZNetImageLabel: the rich-text label of blog articles (HTML of the web
// editor, parsed by SVFZNetImageParse), without touch handling. Pictures of
// the article are read from the picture file cache (NetImageFileCache:
// Documents/<MD5 of the address>, the least recently used going beyond its
// limit; scaled down to the content width when wider); a missing one is
// downloaded, scaled, stored as JPEG and put in place, after which the label
// lays itself out again and tells its delegate the new height.
//
// parmForLabel measures an article for a row before any view exists, with
// the cached pictures in place. Main thread only; the delegate is held
// weakly. A picture that fails to download keeps its placeholder.

#include <memory>
#include <set>
#include <string>

#include "common/coretext/SVFZLabel.h"

class SVFZNetImageLabelDelegate {
 public:
  virtual ~SVFZNetImageLabelDelegate() = default;
  virtual void netImageLabelUpdate(double height) = 0;
};

class SVFZNetImageLabel : public SVFZLabel {
 public:
  std::string className() const override { return "SVFZNetImageLabel"; }
  void initWithFrame(const ui::Rect& frame) override;

  // The article laid out for a label of `rect` (its width counts).
  static std::shared_ptr<SVFZLabelParm> parmForLabel(const std::string& html, const ui::Rect& rect);
  // Where a picture's address is cached.
  static std::string cachePathForURL(const std::string& url);

  void setNIDelegate(const std::shared_ptr<SVFZNetImageLabelDelegate>& delegate) { niDelegate_ = delegate; }
  // Lays the article out, keeps the layout in parm() and fetches the
  // pictures not cached yet.
  void setHTML(const std::string& html);

 private:
  void fetch(const std::string& url);
  void pictureArrived(const std::string& url, const std::string& bytes);

  std::weak_ptr<SVFZNetImageLabelDelegate> niDelegate_;
  std::set<std::string> fetching_;
};
