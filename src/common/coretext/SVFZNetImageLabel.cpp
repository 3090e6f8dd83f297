/*
 * Shows an article at once with the pictures at hand and fills in the others as they arrive.
 * setHTML parses and measures, hands the parm to the base label and starts one download per
 * missing address. Each arriving picture is scaled, cached and put into the runs of the current
 * parm, which is then measured and drawn again without parsing. That parm is the shared state: a
 * row holding the same pointer sees the new height as well.
 */
#include "common/coretext/SVFZNetImageLabel.h"

#include <optional>

#include "common/coretext/NetImageFileCache.h"
#include "common/coretext/SVFZCoreTextImage.h"
#include "common/coretext/SVFZNetImageParse.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/ui/graphics/Image.h"

namespace {

double contentWidth(double labelWidth) {
  const ui::EdgeInsets inset = SVFZNetImageParse::shared()->baseParmForStyle(0).edgeInset;
  return labelWidth - inset.left - inset.right;
}

// The picture no wider than `width`, keeping its proportions.
std::shared_ptr<ui::Image> fitted(const std::shared_ptr<ui::Image>& picture, double width) {
  const ui::Size size = picture->size();
  // A width of zero or less is returned untouched, which also keeps it out of the division below.
  // A 600 x 400 picture for width 300 becomes 300 x 200.
  if (size.width <= width || size.width <= 0) return picture;
  return picture->scaledToSize({width, size.height * width / size.width});
}

// A cached file that cannot be decoded gives null just like an absent one, so its address counts
// as missing and is downloaded again.
std::shared_ptr<ui::Image> cachedPicture(const std::string& url, double width) {
  const std::optional<std::string> path = NetImageFileCache::shared().use(url);
  if (!path) return nullptr;
  auto picture = ui::Image::imageWithContentsOfFile(*path);
  return picture.ok() ? fitted(picture.value(), width) : nullptr;
}

// Puts the cached pictures into the image runs; answers the addresses still missing.
std::set<std::string> fillFromCache(const SVFZCoreTextBase::RunArray& runs, double width) {
  std::set<std::string> missing;
  for (const auto& run : runs) {
    auto image = std::dynamic_pointer_cast<SVFZCoreTextImage>(run);
    // Runs that already have a picture are skipped; the set reduces an address used several times
    // to one entry.
    if (!image || image->image() || image->url().empty()) continue;
    if (auto picture = cachedPicture(image->url(), width)) {
      image->setImage(picture);
    } else {
      missing.insert(image->url());
    }
  }
  return missing;
}

}  // namespace

void SVFZNetImageLabel::initWithFrame(const ui::Rect& frame) {
  SVFZLabel::initWithFrame(frame);
  // Has to follow the base call, as does the line below: the base switches user interaction on.
  setParseClass(SVFZNetImageParse::shared());
  setUserInteractionEnabled(false);
}

std::string SVFZNetImageLabel::cachePathForURL(const std::string& url) { return NetImageFileCache::pathForURL(url); }

std::shared_ptr<SVFZLabelParm> SVFZNetImageLabel::parmForLabel(const std::string& html, const ui::Rect& rect) {
  const auto& parser = SVFZNetImageParse::shared();
  auto parm = std::make_shared<SVFZLabelParm>();
  parm->coretextArray = parser->parseOfText(SVFZLabelText::create(html), rect, 0).value_or(SVFZCoreTextBase::RunArray{});
  // The missing addresses are dropped here, since no label exists to fetch them; setHTML works
  // them out again from the runs.
  fillFromCache(parm->coretextArray, contentWidth(rect.width()));
  parm->height = heightOfRect(rect, 0, *parser, parm->coretextArray);
  return parm;
}

void SVFZNetImageLabel::setHTML(const std::string& html) {
  const ui::Rect measure{0, 0, bounds().width(), 10000};
  auto parm = parmForLabel(html, measure);
  std::set<std::string> missing;
  for (const auto& run : parm->coretextArray) {
    auto image = std::dynamic_pointer_cast<SVFZCoreTextImage>(run);
    if (image && !image->image() && !image->url().empty()) missing.insert(image->url());
  }
  // Before setText, so that it takes this parm and does not parse and measure a second time.
  setParm(parm);
  setText(SVFZLabelText::create(html));
  // Only after setText, so that pictureArrived finds the new parm in place.
  for (const auto& url : missing) fetch(url);
}

void SVFZNetImageLabel::fetch(const std::string& url) {
  // An address already on its way is not requested twice, even if setHTML is called again
  // meanwhile.
  if (!fetching_.insert(url).second) return;
  auto request = net::HttpRequest::requestWithURL(url);
  // The blocks hold the label weakly, so a pending download does not keep a closed view alive.
  std::weak_ptr<SVFZNetImageLabel> weak = std::static_pointer_cast<SVFZNetImageLabel>(shared_from_this());
  request->setCompletionBlock([weak, url](net::HttpRequest& reply) {
    auto label = weak.lock();
    if (!label) return;
    // Removed whatever the status was, so a later setHTML can try a failed address again. Dividing
    // by 100 accepts 200 to 299.
    label->fetching_.erase(url);
    if (reply.responseStatusCode() / 100 == 2) label->pictureArrived(url, reply.responseData());
  });
  request->setFailedBlock([weak, url](net::HttpRequest&) {
    if (auto label = weak.lock()) label->fetching_.erase(url);
  });
  request->startAsynchronous();
}

void SVFZNetImageLabel::pictureArrived(const std::string& url, const std::string& bytes) {
  auto decoded = ui::Image::imageWithData(bytes);
  if (!decoded.ok()) return;
  auto picture = fitted(decoded.value(), contentWidth(bounds().width()));
  // Stored before looking at the current article, so a picture that arrives after the article
  // changed still serves the next time. A failed store is ignored and the picture is shown anyway.
  if (auto jpeg = picture->jpegData(); jpeg.ok()) (void)NetImageFileCache::shared().store(url, jpeg.value());
  auto current = parm();
  if (!current) return;
  for (const auto& run : current->coretextArray) {
    auto image = std::dynamic_pointer_cast<SVFZCoreTextImage>(run);
    if (image && image->url() == url) image->setImage(picture);
  }
  // Must precede startDraw, which resizes the view to this height; the delegate comes last and
  // finds the label already resized.
  current->height = heightOfRect({0, 0, bounds().width(), 10000}, 0, *getParseClass(), current->coretextArray);
  startDraw();
  if (auto delegate = niDelegate_.lock()) delegate->netImageLabelUpdate(current->height);
}
