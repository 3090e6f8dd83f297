#include "tools/crawler/ScreenChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>

#include <fmt/format.h>

#include "platform/map/MapView.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/modal/ProgressHUD.h"
#include "platform/ui/scroll/CollectionViewCell.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ContentMode.h"
#include "platform/ui/views/Control.h"
#include "platform/ui/views/DrawnText.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tools/crawler/ScreenElements.h"
#include "tools/crawler/ShownTimes.h"
#include "tools/crawler/Vocabulary.h"

namespace crawl {

namespace {

// Measured sizes may round up by a fraction of a point.
constexpr double kSlack = 1;
constexpr double kUnbounded = 1e7;
const ui::Rect kEverywhere{{-kUnbounded, -kUnbounded}, {2 * kUnbounded, 2 * kUnbounded}};
// A picture is hidden when an opaque view covers this much of what shows of it.
constexpr double kCoveredShare = 0.5;
// A view nearly the window's size in front of a picture is another screen over it, not a part of this one.
constexpr double kScreenShare = 0.9;
// Pictures smaller than this (points a side) are marks, not content.
constexpr double kContentSide = 30;
// Icons larger than this (points a side) are pictures; smaller than kInkSide too small to judge.
constexpr double kIconSide = 64;
constexpr double kInkSide = 8;
// A pixel is ink when its channels differ from the frame's usual colour by
// this much in all; a frame with less than kInkShare of ink shows nothing.
constexpr int kInkContrast = 48;
constexpr double kInkShare = 0.01;
constexpr int kInkSamples = 48;  // a side of the grid of pixels read
// Text and a picture or another text overlap when they share this much both ways.
constexpr double kOverlapSide = 2;
// A band: a coloured strip at least this share of the window wide, at most
// kBandHeight high, that starts at the window's left edge; short of the right
// edge by more than kBandGap it shows where it stops.
constexpr double kBandShare = 0.6;
constexpr double kBandHeight = 80;
constexpr double kBandGap = 4;
// Colours this far apart (the largest difference of a channel) show an edge,
// as a light grey band's against white does.
constexpr int kBandContrast = 10;

double area(const ui::Rect& rect) { return rect.isNull() ? 0 : rect.size.width * rect.size.height; }

// Whether two rectangles share at least kOverlapSide points both ways.
bool overlap(const ui::Rect& a, const ui::Rect& b) {
  const ui::Rect both = a.intersection(b);
  return !both.isNull() && both.size.width >= kOverlapSide && both.size.height >= kOverlapSide;
}

bool contains(const ui::Rect& outer, const ui::Rect& inner) {
  return inner.minX() >= outer.minX() - 1 && inner.maxX() <= outer.maxX() + 1 && inner.minY() >= outer.minY() - 1 &&
         inner.maxY() <= outer.maxY() + 1;
}

// How far apart two colours are: the largest difference of a channel.
int colourDistance(const ui::Rgba& a, const ui::Rgba& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

ui::Rect meet(const ui::Rect& a, const ui::Rect& b) {
  const ui::Rect both = a.intersection(b);
  return both.isNull() ? ui::Rect{} : both;
}

// A view a person sees, with where it is and what cuts it.
struct Drawn {
  std::shared_ptr<ui::View> view;
  ui::Rect frame;        // in the window
  ui::Rect clip;         // what the clipping views around it leave of the window's plane
  ui::Rect innerClip;    // the same, of the clipping views inside its innermost scroll view only
  bool sideScroll = false;  // inside a list that scrolls sideways
  std::size_t end = 0;      // past its last descendant in the walk
};

std::string nameOf(const std::shared_ptr<ui::Image>& image) { return image ? image->name() : std::string(); }

bool isNote(const ui::View& view) {
  const std::string name = view.className();
  return dynamic_cast<const ui::ProgressHUD*>(&view) || name == "SVFDNoteView" ||
         name.find("Toast") != std::string::npos;
}

std::string noteText(const ui::View& view) {
  if (auto* hud = dynamic_cast<const ui::ProgressHUD*>(&view)) {
    std::string text = hud->labelText();
    if (!hud->detailsLabelText().empty()) text += (text.empty() ? "" : " / ") + hud->detailsLabelText();
    return text;
  }
  return readableTextOf(view);
}

// Whether an image draws over all it covers: most of a grid of its pixels opaque.
bool opaqueImage(const ui::Image& image) {
  const int width = image.pixelWidth();
  const int height = image.pixelHeight();
  if (width <= 0 || height <= 0) return false;
  int opaque = 0;
  int samples = 0;
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      ++samples;
      opaque += image.pixelAt((2 * i + 1) * width / 20, (2 * j + 1) * height / 20).a >= 230;
    }
  }
  return opaque >= samples * 9 / 10;
}

std::string trimmedText(std::string text) {
  text.erase(0, text.find_first_not_of(" \t\n"));
  text.erase(text.find_last_not_of(" \t\n") + 1);
  return text;
}

class FlawWalk {
 public:
  FlawWalk(std::shared_ptr<ui::Window> window, const ScreenLook& look) : window_(std::move(window)), look_(look) {}

  std::vector<ScreenFlaw> run() {
    collect(window_, kEverywhere, kEverywhere, false);
    for (std::size_t i = 0; i < drawn_.size(); ++i) {
      const Drawn& at = drawn_[i];
      const auto& view = at.view;
      if (dynamic_cast<ui::Control*>(view.get()) && view->isUserInteractionEnabled())
        checkControlInWindow(*view, at.frame);
      if (auto* image = dynamic_cast<ui::ImageView*>(view.get())) checkImage(image->image(), *view);
      if (auto* button = dynamic_cast<ui::Button*>(view.get())) {
        checkImage(button->currentImage(), *view);
        checkImage(button->currentBackgroundImage(), *view);
      }
      if (auto* label = dynamic_cast<ui::Label*>(view.get())) {
        checkLabel(*label, at);
        checkTextOnIcon(i);
      }
      if (auto* map = dynamic_cast<mapkit::MapView*>(view.get())) checkMapNames(i, *map);
      if (dynamic_cast<ui::NavigationBar*>(view.get())) checkTitleBar(i);
      if (look_.picture) checkBand(at);
      checkBeyondWindow(at);
      checkBubble(i);
      checkCovered(i);
      if (look_.picture) checkInk(at);
      if (dynamic_cast<ui::TableViewCell*>(view.get()) || dynamic_cast<ui::CollectionViewCell*>(view.get()))
        checkRow(i);
    }
    for (auto& flaw : transientFlaws(window_, look_.vocabulary)) add(std::move(flaw.control), std::move(flaw.why));
    return std::move(flaws_);
  }

 private:
  void collect(const std::shared_ptr<ui::View>& view, ui::Rect clip, ui::Rect innerClip, bool sideScroll) {
    if (view->isHidden() || view->alpha() <= 0.01) return;
    const ui::Rect frame = view->convertRectToView(view->bounds(), window_);
    if (!frame.intersects(window_->bounds())) return;
    const std::size_t index = drawn_.size();
    drawn_.push_back({view, frame, clip, innerClip, sideScroll, 0});
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(view.get())) {
      innerClip = kEverywhere;
      sideScroll = sideScroll || scroll->contentSize().width > scroll->bounds().size.width + kSlack;
    } else if (view->clipsToBounds()) {
      innerClip = meet(innerClip, frame);
    }
    if (view->clipsToBounds()) clip = meet(clip, frame);
    for (const auto& child : view->subviews()) collect(child, clip, innerClip, sideScroll);
    drawn_[index].end = drawn_.size();
  }

  void add(std::string control, std::string why) {
    if (seen_.insert(control).second) flaws_.push_back({std::move(control), std::move(why)});
  }

  // What names a view in the table: its text, else its image's name.
  std::string naming(const ui::View& view) const {
    std::string text = readableTextOf(view);
    if (text.empty()) {
      if (auto* image = dynamic_cast<const ui::ImageView*>(&view)) text = nameOf(image->image());
      if (auto* button = dynamic_cast<const ui::Button*>(&view)) {
        text = nameOf(button->currentImage());
        if (text.empty()) text = nameOf(button->currentBackgroundImage());
      }
    }
    return text;
  }

  std::string place(const ui::Rect& frame) const { return fmt::format("at {:.0f},{:.0f}", frame.minX(), frame.minY()); }

  // Where a label's text is drawn, in the window: aligned in the frame's
  // width, centred in its height.
  ui::Rect drawnTextOf(const ui::Label& label) const {
    const ui::Rect bounds = label.bounds();
    const ui::Rect box = label.textRectForBounds(bounds, label.numberOfLines());
    double x = bounds.minX();
    if (label.textAlignment() == ui::TextAlignment::Center) x += (bounds.size.width - box.size.width) / 2;
    if (label.textAlignment() == ui::TextAlignment::Right) x += bounds.size.width - box.size.width;
    const double y = bounds.minY() + (bounds.size.height - box.size.height) / 2;
    return label.convertRectToView({{x, y}, box.size}, window_);
  }

  void checkImage(const std::shared_ptr<ui::Image>& image, const ui::View& view) {
    if (image && image->isPlaceholder())
      add(fmt::format("picture \"{}\"", image->placeholderName()),
          fmt::format("{} shows the placeholder of the missing image \"{}\"", view.className(), image->placeholderName()));
  }

  void checkLabel(const ui::Label& label, const Drawn& at) {
    if (label.text().empty()) return;
    const ui::Rect bounds = label.bounds();
    std::string why;
    if (label.numberOfLines() == 1) {
      double needed = label.sizeThatFits({0, 0}).width;
      if (label.adjustsFontSizeToFitWidth()) {
        // Shrunk as far as it goes.
        auto probe = ui::Label::create();
        probe->setFont(label.effectiveFont());
        probe->setText(label.text());
        needed = probe->sizeThatFits({0, 0}).width;
      }
      if (needed > bounds.size.width + kSlack)
        why = fmt::format("needs {:.0f} points of width, its frame gives {:.0f}", needed, bounds.size.width);
    } else {
      // A line always shows, as on the phone; lines beyond the frame are cut.
      // The unwrapped text is one line per paragraph.
      const auto paragraphs = 1 + std::count(label.text().begin(), label.text().end(), '\n');
      const double line = std::max(1.0, label.sizeThatFits({0, 0}).height / static_cast<double>(paragraphs));
      const double needed = label.sizeThatFits({bounds.size.width, kUnbounded}).height;
      const long neededLines = std::lround(needed / line);
      const long shownLines = std::max(1L, static_cast<long>(std::floor((bounds.size.height + kSlack) / line)));
      if (neededLines > shownLines)
        why = fmt::format("needs {} lines ({:.0f} points of height), its frame shows {}", neededLines, needed, shownLines);
    }
    if (why.empty() && at.innerClip != kEverywhere) {
      const ui::Rect drawnText = drawnTextOf(label);
      const ui::Rect shown = meet(drawnText, at.innerClip);
      if (shown.size.width + kSlack < drawnText.size.width || shown.size.height + kSlack < drawnText.size.height)
        why = fmt::format("is drawn over {:.0f} x {:.0f} points, a clipping view around it shows {:.0f} x {:.0f}",
                          drawnText.size.width, drawnText.size.height, shown.size.width, shown.size.height);
    }
    if (!why.empty()) add(fmt::format("text \"{}\"", readableTextOf(label)), "the text is cut: it " + why);
  }

  // A control that sticks out of the window's sides cannot be read or
  // reached whole, unless the list it sits in scrolls sideways.
  void checkControlInWindow(const ui::View& control, const ui::Rect& frame) {
    const ui::Rect window = window_->bounds();
    if (frame.minX() >= window.minX() - kSlack && frame.maxX() <= window.maxX() + kSlack) return;
    std::string text;
    for (const ui::View* at = &control; at && text.empty(); at = at->superview().get()) {
      if (auto* scroll = dynamic_cast<const ui::ScrollView*>(at);
          scroll && scroll->contentSize().width > scroll->bounds().size.width + kSlack)
        return;
      text = readableTextOf(*at);
    }
    add(fmt::format("control {} \"{}\"", control.className(), text),
        fmt::format("the control is cut by the screen's edge: it spans x {:.0f} to {:.0f}, the window {:.0f} to {:.0f}",
                    frame.minX(), frame.maxX(), window.minX(), window.maxX()));
  }

  // Text or a picture running past the window's side, where nothing inside
  // the window clips it first (a list clipping at the window's own edge cuts
  // it there, as the edge does). A label's text is measured where it is
  // drawn, not its frame.
  void checkBeyondWindow(const Drawn& at) {
    if (at.sideScroll || dynamic_cast<ui::Control*>(at.view.get())) return;
    const auto* image = dynamic_cast<const ui::ImageView*>(at.view.get());
    const auto* label = dynamic_cast<const ui::Label*>(at.view.get());
    if (!(image && image->image()) && !(label && !label->text().empty())) return;
    const ui::Rect drawn = label ? drawnTextOf(*label) : at.frame;
    const ui::Rect window = window_->bounds();
    const bool right = drawn.maxX() > window.maxX() + kSlack && at.clip.maxX() >= window.maxX() - kSlack;
    const bool left = drawn.minX() < window.minX() - kSlack && at.clip.minX() <= window.minX() + kSlack;
    if (!right && !left) return;
    add(fmt::format("beyond {} \"{}\"", at.view->className(), naming(*at.view)),
        fmt::format("drawn beyond the screen's edge: it spans x {:.0f} to {:.0f}, the window {:.0f} to {:.0f}",
                    drawn.minX(), drawn.maxX(), window.minX(), window.maxX()));
  }

  // A bubble (a picture stretched by its caps) holds its content.
  void checkBubble(std::size_t index) {
    const Drawn& bubble = drawn_[index];
    const auto* image = dynamic_cast<const ui::ImageView*>(bubble.view.get());
    if (!image || !image->image() || !image->image()->isResizable()) return;
    for (std::size_t i = index + 1; i < bubble.end; i = drawn_[i].end) {
      const Drawn& content = drawn_[i];
      const ui::Rect& outer = bubble.frame;
      const ui::Rect& inner = content.frame;
      if (inner.minX() >= outer.minX() - kSlack && inner.maxX() <= outer.maxX() + kSlack &&
          inner.minY() >= outer.minY() - kSlack && inner.maxY() <= outer.maxY() + kSlack)
        continue;
      add(fmt::format("bubble {} \"{}\"", content.view->className(), naming(*content.view)),
          fmt::format("runs out of its bubble \"{}\": it spans {:.0f},{:.0f} to {:.0f},{:.0f}, the bubble "
                      "{:.0f},{:.0f} to {:.0f},{:.0f}",
                      nameOf(image->image()), inner.minX(), inner.minY(), inner.maxX(), inner.maxY(), outer.minX(),
                      outer.minY(), outer.maxX(), outer.maxY()));
    }
  }

  static bool showsContent(const ui::View& view) {
    if (view.className().find("MapView") != std::string::npos) return true;
    const auto* image = dynamic_cast<const ui::ImageView*>(&view);
    if (!image || !image->image()) return false;
    const auto& picture = *image->image();
    // A bundle image has its name; a photo or a received picture has none.
    return !picture.isPlaceholder() && !picture.isResizable() && picture.name().empty() &&
           view.bounds().size.width >= kContentSide && view.bounds().size.height >= kContentSide;
  }

  // The view of a controller presented over the whole of its presenter.
  static bool hidesWhatIsUnder(const ui::View& view) {
    const auto controller = std::dynamic_pointer_cast<ui::ViewController>(view.ownerController());
    if (!controller || controller->view().get() != &view || !controller->presentingViewController()) return false;
    const auto style = controller->modalPresentationStyle();
    return style != ui::ModalPresentationStyle::OverFullScreen && style != ui::ModalPresentationStyle::OverCurrentContext;
  }

  static bool opaque(const ui::View& view) {
    if (view.alpha() < 0.95) return false;
    if (view.backgroundColor().a() >= 0.95) return true;
    const auto* image = dynamic_cast<const ui::ImageView*>(&view);
    return image && image->image() && opaqueImage(*image->image());
  }

  void checkCovered(std::size_t index) {
    const Drawn& content = drawn_[index];
    if (!showsContent(*content.view)) return;
    const ui::Rect shown = meet(meet(content.frame, content.clip), window_->bounds());
    if (area(shown) <= 0) return;
    const double screen = area(window_->bounds());
    // What is drawn after it and its own subviews: in front of it.
    for (std::size_t i = content.end; i < drawn_.size(); ++i) {
      const Drawn& cover = drawn_[i];
      // A screen presented over this one hides it whole, whether its own
      // view is painted or only the bar and the screen inside it are.
      if (hidesWhatIsUnder(*cover.view) && area(cover.frame) >= kScreenShare * screen) return;
      const ui::Rect covered = meet(meet(cover.frame, cover.clip), shown);
      if (area(covered) < kCoveredShare * area(shown) || !opaque(*cover.view)) continue;
      // Under a view over (nearly) the whole window, a screen presented over
      // this one, the picture is not shown at all: nothing to judge.
      if (area(cover.frame) >= kScreenShare * screen) return;
      add(fmt::format("covered {} by {} \"{}\"", content.view->className(), cover.view->className(),
                      naming(*cover.view)),
          fmt::format("a picture of {:.0f} x {:.0f} points is {:.0f}% hidden under an opaque {}", shown.size.width,
                      shown.size.height, 100 * area(covered) / area(shown), cover.view->className()));
      return;
    }
  }

  // An icon: a small picture drawn in a control or a bar (a button's image,
  // a tab's, a colour dot).
  bool isIcon(const Drawn& at) const {
    const auto* image = dynamic_cast<const ui::ImageView*>(at.view.get());
    if (!image || !image->image() || image->image()->isResizable() || image->image()->isPlaceholder()) return false;
    const ui::Size size = at.frame.size;
    if (size.width < kInkSide || size.height < kInkSide || size.width > kIconSide || size.height > kIconSide)
      return false;
    for (auto up = image->superview(); up; up = up->superview()) {
      const std::string name = up->className();
      if (dynamic_cast<const ui::Control*>(up.get()) || name.find("Bar") != std::string::npos) return true;
    }
    return false;
  }

  // Where an image view's picture has ink (pixels more opaque than not), in the window.
  ui::Rect inkOf(const Drawn& at) const {
    const auto& view = static_cast<const ui::ImageView&>(*at.view);
    const auto& picture = *view.image();
    return inkIn(picture, ui::rectForContentMode(view.contentMode(), picture.size(), view.bounds()), at);
  }

  // Where a view that draws itself (a map's marker, a call-out) has ink: its
  // frame may hold much more than it draws.
  ui::Rect drawnInkOf(const Drawn& at) const {
    const ui::Rect bounds = at.view->bounds();
    if (bounds.size.width <= 0 || bounds.size.height <= 0) return {};
    ui::GraphicsContext context(bounds.size, 1, false);
    at.view->renderInContext(context);
    const auto picture = context.makeImage();
    return picture ? inkIn(*picture, bounds, at) : ui::Rect{};
  }

  // Where `picture`, drawn over `in` (the view's own space), has ink, in the window.
  ui::Rect inkIn(const ui::Image& picture, const ui::Rect& in, const Drawn& at) const {
    const auto& view = *at.view;
    const int width = picture.pixelWidth();
    const int height = picture.pixelHeight();
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (picture.pixelAt(x, y).a < 128) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (right < 0) return {};
    const double sx = in.size.width / width, sy = in.size.height / height;
    const ui::Rect ink{{in.minX() + left * sx, in.minY() + top * sy},
                       {(right + 1 - left) * sx, (bottom + 1 - top) * sy}};
    return meet(view.convertRectToView(ink, window_), at.clip);
  }

  // The icons of the screen with their ink, found once.
  const std::vector<std::pair<std::size_t, ui::Rect>>& icons() {
    if (!icons_) {
      icons_.emplace();
      for (std::size_t i = 0; i < drawn_.size(); ++i) {
        if (!isIcon(drawn_[i])) continue;
        if (const ui::Rect ink = inkOf(drawn_[i]); area(ink) > 0) icons_->emplace_back(i, ink);
      }
    }
    return *icons_;
  }

  // Whether text drawn after a picture has a backdrop of its own between
  // them, holding it whole (a badge's dot over a tab's icon).
  bool backedBetween(std::size_t picture, std::size_t text, const ui::Rect& drawnText) const {
    for (std::size_t j = picture + 1; j <= text && j < drawn_.size(); ++j) {
      const auto& view = *drawn_[j].view;
      const auto* image = dynamic_cast<const ui::ImageView*>(&view);
      if ((view.backgroundColor().a() >= 0.95 || (image && image->image())) && contains(drawn_[j].frame, drawnText))
        return true;
    }
    return false;
  }

  // Whether an opaque view drawn in front of a view (after it and its own
  // subviews) holds `shown` whole: a bar under another screen's bar.
  bool hiddenInFront(std::size_t index, const ui::Rect& shown) const {
    for (std::size_t j = drawn_[index].end; j < drawn_.size(); ++j) {
      const Drawn& cover = drawn_[j];
      if (opaque(*cover.view) && contains(meet(cover.frame, cover.clip), shown)) return true;
    }
    return false;
  }

  // A label's text partly over an icon, or an icon partly over it: neither
  // reads whole. Text wholly inside the icon's ink sits on it as on a
  // backdrop (a badge's number on its dot).
  void checkTextOnIcon(std::size_t index) {
    const Drawn& at = drawn_[index];
    const auto& label = static_cast<const ui::Label&>(*at.view);
    if (label.text().empty()) return;
    const ui::Rect text = meet(drawnTextOf(label), at.clip);
    if (area(text) <= 0 || hiddenInFront(index, text)) return;
    for (const auto& [i, ink] : icons()) {
      if (!overlap(text, ink) || contains(ink, text) || backedBetween(i, index, text)) continue;
      const Drawn& icon = drawn_[i];
      const ui::Rect both = text.intersection(ink);
      add(fmt::format("text on icon \"{}\"", readableTextOf(label)),
          fmt::format("the text and the picture \"{}\" of its {} overlap by {:.0f} x {:.0f} points: {} drawn over the "
                      "other",
                      naming(*icon.view), icon.view->superview() ? icon.view->superview()->className() : "",
                      both.size.width, both.size.height, i > index ? "the picture is" : "the text is"));
      return;
    }
  }

  // Where a marker drawn over a map shows: the map's own markers, and small
  // pictures laid over the map outside any control (a picker's fixed pin).
  ui::Rect markerOver(std::size_t index, const ui::Rect& map) const {
    const Drawn& at = drawn_[index];
    if (dynamic_cast<const mapkit::AnnotationView*>(at.view.get())) return drawnInkOf(at);
    const auto* image = dynamic_cast<const ui::ImageView*>(at.view.get());
    if (!image || !image->image() || image->image()->isResizable() || !contains(map, at.frame)) return {};
    if (at.frame.size.width > kIconSide || at.frame.size.height > kIconSide) return {};
    for (auto up = image->superview(); up; up = up->superview()) {
      if (dynamic_cast<const ui::Control*>(up.get())) return {};
    }
    return inkOf(at);
  }

  // A map's names (streets, places) lie clear of its markers and of each other.
  void checkMapNames(std::size_t index, const mapkit::MapView& map) {
    const Drawn& at = drawn_[index];
    std::vector<std::pair<std::string, ui::Rect>> names;
    for (const auto& name : map.drawnNames()) {
      const ui::Rect frame = meet(map.convertRectToView(name.frame, window_), meet(at.clip, at.frame));
      if (area(frame) > 0) names.emplace_back(name.text, frame);
    }
    // A name under an opaque view in front (a list laid over the map) is not drawn.
    std::erase_if(names, [&](const auto& name) { return hiddenInFront(index, name.second); });
    for (std::size_t n = 0; n < names.size(); ++n) {
      const auto& [text, frame] = names[n];
      for (std::size_t i = index + 1; i < drawn_.size(); ++i) {
        const ui::Rect covered = markerOver(i, at.frame);
        if (!overlap(frame, covered)) continue;
        const Drawn& marker = drawn_[i];
        add(fmt::format("map name \"{}\"", text),
            fmt::format("the map's name is under the marker {} at {:.0f},{:.0f}", marker.view->className(),
                        covered.minX(), covered.minY()));
        break;
      }
      for (std::size_t o = n + 1; o < names.size(); ++o) {
        if (!overlap(frame, names[o].second)) continue;
        add(fmt::format("map name \"{}\"", names[o].first),
            fmt::format("the map's names \"{}\" and \"{}\" are drawn over each other", text, names[o].first));
      }
    }
  }

  // A title bar that names nothing and leads nowhere back: no title (text,
  // or a title view showing text or a picture) and no back button or left
  // item; the buttons on its right name no screen.
  void checkTitleBar(std::size_t index) {
    const Drawn& bar = drawn_[index];
    const auto& navigation = static_cast<const ui::NavigationBar&>(*bar.view);
    if (bar.frame.size.height < kInkSide) return;
    const auto shown = [](const std::shared_ptr<ui::View>& view) { return view && !view->isHidden() && view->alpha() > 0.01; };
    if (shown(navigation.backButton())) return;
    for (const auto& left : navigation.leftItemViews()) {
      if (shown(left)) return;
    }
    // What lies inside the bar's items is not a title.
    std::set<const ui::View*> items;
    for (const auto& right : navigation.rightItemViews()) items.insert(right.get());
    for (std::size_t i = index + 1; i < bar.end; ++i) {
      bool inItem = false;
      for (auto up = drawn_[i].view; up && up.get() != bar.view.get() && !inItem; up = up->superview())
        inItem = items.count(up.get()) > 0;
      if (inItem) continue;
      const auto& view = *drawn_[i].view;
      if (auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty()) return;
      if (auto* image = dynamic_cast<const ui::ImageView*>(&view);
          image && image->image() && !image->image()->isResizable() && drawn_[i].frame.size.width < bar.frame.size.width)
        return;
      if (auto* drawnText = dynamic_cast<const ui::DrawnText*>(&view); drawnText && !drawnText->shownText().empty())
        return;
    }
    add(fmt::format("untitled bar {}", bar.view->className()),
        fmt::format("the title bar at {:.0f},{:.0f} ({:.0f} x {:.0f} points) shows no title and no way back",
                    bar.frame.minX(), bar.frame.minY(), bar.frame.size.width, bar.frame.size.height));
  }

  // A coloured band (a row's background, a section's strip) that starts at
  // the window's left edge and stops short of the right one, where the
  // picture shows its colour end against another.
  void checkBand(const Drawn& at) {
    const auto& view = *at.view;
    if (at.sideScroll || dynamic_cast<const ui::Control*>(&view) || dynamic_cast<const ui::ScrollView*>(&view)) return;
    const ui::Color colour = view.backgroundColor();
    if (colour.a() < 0.95 || view.alpha() < 0.95) return;
    const ui::Rect window = window_->bounds();
    const ui::Rect& frame = at.frame;
    if (frame.minX() > window.minX() + kSlack || frame.size.width < kBandShare * window.size.width ||
        frame.size.height > kBandHeight || frame.size.height < kInkSide || frame.maxX() > window.maxX() - kBandGap)
      return;
    // A clipping view around it that stops there too is the one to judge.
    if (at.clip.maxX() < window.maxX() - kSlack) return;
    const double y = frame.minY() + frame.size.height / 2;
    if (y < window.minY() || y >= window.maxY() || y < at.clip.minY() || y >= at.clip.maxY()) return;
    const auto& picture = *look_.picture;
    const double scale = picture.scale();
    auto pixel = [&](double x) { return picture.pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale)); };
    const ui::Rgba inside = pixel(frame.maxX() - 2);
    const ui::Rgba beside = pixel((frame.maxX() + window.maxX()) / 2);
    if (!colour.isPattern()) {
      const ui::Rgba own{static_cast<std::uint8_t>(std::lround(colour.r() * 255)),
                         static_cast<std::uint8_t>(std::lround(colour.g() * 255)),
                         static_cast<std::uint8_t>(std::lround(colour.b() * 255)), 255};
      if (colourDistance(inside, own) > kBandContrast) return;  // something else is drawn over its end
    }
    if (colourDistance(inside, beside) < kBandContrast) return;
    add(fmt::format("band {} \"{}\"", view.className(), readableTextOf(view)),
        fmt::format("the band stops {:.0f} points short of the screen's right edge: it spans x {:.0f} to {:.0f}, the "
                    "window {:.0f} to {:.0f}",
                    window.maxX() - frame.maxX(), frame.minX(), frame.maxX(), window.minX(), window.maxX()));
  }

  // Controls and icons that a person sees by their ink alone.
  bool judgedByInk(const Drawn& at) const {
    const auto& view = *at.view;
    const ui::Size size = view.bounds().size;
    if (size.width < kInkSide || size.height < kInkSide) return false;
    if (dynamic_cast<const ui::Button*>(&view))
      return view.isUserInteractionEnabled() && readableTextOf(view).empty();
    if (view.className() == "WTabItem") return readableTextOf(view).empty();
    const auto* image = dynamic_cast<const ui::ImageView*>(&view);
    if (!image || !image->image() || image->image()->name().empty() || image->image()->isResizable()) return false;
    if (size.width > kIconSide || size.height > kIconSide) return false;
    // An icon of a bar or inside a control.
    for (auto up = view.superview(); up; up = up->superview()) {
      const std::string name = up->className();
      if (dynamic_cast<const ui::Control*>(up.get()) || name.find("Bar") != std::string::npos ||
          name.find("Tabbar") != std::string::npos)
        return true;
    }
    return false;
  }

  void checkInk(const Drawn& at) {
    if (!judgedByInk(at)) return;
    const ui::Rect shown = meet(meet(at.frame, at.clip), window_->bounds());
    if (shown.size.width < kInkSide || shown.size.height < kInkSide) return;
    // Only what a finger reaches there: a control under another view is the other view's look.
    const ui::Point middle{shown.minX() + shown.size.width / 2, shown.minY() + shown.size.height / 2};
    // An icon that takes no touch passes it to the views around it: the touch
    // lands on it or on one of them, not on a view laid over it.
    const auto hit = window_->hitTest(middle);
    bool reached = false;
    for (auto up = hit; up && !reached; up = up->superview()) reached = up == at.view;
    if (!reached && !dynamic_cast<const ui::Control*>(at.view.get())) {
      for (auto up = at.view->superview(); up && !reached; up = up->superview()) reached = up == hit;
    }
    if (!reached) return;
    const auto& picture = *look_.picture;
    const double scale = picture.scale();
    const int x0 = static_cast<int>(std::ceil(shown.minX() * scale));
    const int y0 = static_cast<int>(std::ceil(shown.minY() * scale));
    const int x1 = static_cast<int>(std::floor(shown.maxX() * scale));
    const int y1 = static_cast<int>(std::floor(shown.maxY() * scale));
    if (x1 <= x0 || y1 <= y0) return;
    const int stepX = std::max(1, (x1 - x0) / kInkSamples);
    const int stepY = std::max(1, (y1 - y0) / kInkSamples);
    std::vector<ui::Rgba> samples;
    std::map<int, int> counts;  // by the colour's upper four bits a channel
    for (int y = y0; y < y1; y += stepY) {
      for (int x = x0; x < x1; x += stepX) {
        const ui::Rgba pixel = picture.pixelAt(x, y);
        samples.push_back(pixel);
        ++counts[(pixel.r >> 4) << 8 | (pixel.g >> 4) << 4 | (pixel.b >> 4)];
      }
    }
    const int usual = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                        return a.second < b.second;
                      })->first;
    const int r = ((usual >> 8) & 15) * 16 + 8, g = ((usual >> 4) & 15) * 16 + 8, b = (usual & 15) * 16 + 8;
    std::size_t ink = 0;
    for (const auto& pixel : samples) {
      ink += std::abs(pixel.r - r) + std::abs(pixel.g - g) + std::abs(pixel.b - b) >= kInkContrast;
    }
    if (static_cast<double>(ink) >= kInkShare * static_cast<double>(samples.size())) return;
    const std::string name = naming(*at.view);
    add(fmt::format("blank {} {}", at.view->className(), name.empty() ? place(at.frame) : "\"" + name + "\""),
        fmt::format("no title and no ink: its {:.0f} x {:.0f} points are drawn in one colour, #{:02x}{:02x}{:02x}",
                    shown.size.width, shown.size.height, r, g, b));
  }

  // A row's labels: the time of what the crawl made, people named by their ids.
  void checkRow(std::size_t index) {
    const Drawn& row = drawn_[index];
    std::vector<const ui::Label*> labels;
    for (std::size_t i = index + 1; i < row.end; ++i) {
      if (auto* label = dynamic_cast<const ui::Label*>(drawn_[i].view.get()); label && !label->text().empty())
        labels.push_back(label);
    }
    const bool made = std::any_of(labels.begin(), labels.end(), [](const ui::Label* label) {
      return label->text().find(kTypedText) != std::string::npos;
    });
    if (made && look_.typedSince) {
      const auto slack = std::chrono::minutes(1);
      for (const auto* label : labels) {
        if (label->text().find(kTypedText) != std::string::npos) continue;
        const auto shown = shownTime(label->text());
        if (!shown || someMomentShows(*shown, *look_.typedSince - slack, look_.now + slack, look_.now)) continue;
        const std::tm now = localFields(look_.now);
        add(fmt::format("time beside \"{}\"", kTypedText),
            fmt::format("a row showing what the crawl made at {:02}-{:02} {:02}:{:02} or later says \"{}\", "
                        "more than a minute away on the device's clock",
                        localFields(*look_.typedSince).tm_mon + 1, localFields(*look_.typedSince).tm_mday,
                        localFields(*look_.typedSince).tm_hour, localFields(*look_.typedSince).tm_min,
                        label->text()) +
                fmt::format(" (now {:02}-{:02} {:02}:{:02})", now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min));
      }
    }
    if (!look_.namesById) return;
    // A row naming the field ("莱帕号", "账号", "ID") shows the id as such.
    const bool namesTheField = std::any_of(labels.begin(), labels.end(), [](const ui::Label* label) {
      const std::string& text = label->text();
      return text.find("号") != std::string::npos || text.find("ID") != std::string::npos;
    });
    if (namesTheField) return;
    for (const auto* label : labels) {
      const auto found = look_.namesById->find(trimmedText(label->text()));
      if (found == look_.namesById->end() || found->second.empty()) continue;
      // The same row naming the person (a name card) shows the id beside the name.
      const bool named = std::any_of(labels.begin(), labels.end(), [&](const ui::Label* other) {
        return trimmedText(other->text()) == found->second;
      });
      if (named) continue;
      add(fmt::format("id of \"{}\"", found->second),
          fmt::format("a row shows \"{}\" where the client knows the person's name, \"{}\"", found->first,
                      found->second));
    }
  }

  std::shared_ptr<ui::Window> window_;
  const ScreenLook& look_;
  std::vector<Drawn> drawn_;
  std::optional<std::vector<std::pair<std::size_t, ui::Rect>>> icons_;  // by icons()
  std::vector<ScreenFlaw> flaws_;
  std::set<std::string> seen_;
};

void collectNotes(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::Window>& window,
                  std::vector<std::pair<std::shared_ptr<ui::View>, ui::Rect>>& notes) {
  if (view->isHidden() || view->alpha() <= 0.01) return;
  if (isNote(*view)) {
    notes.emplace_back(view, view->convertRectToView(view->bounds(), window));
    return;
  }
  for (const auto& child : view->subviews()) collectNotes(child, window, notes);
}

}  // namespace

std::vector<ScreenFlaw> screenFlaws(const std::shared_ptr<ui::Window>& window, const ScreenLook& look) {
  if (!window) return {};
  return FlawWalk(window, look).run();
}

std::vector<ScreenFlaw> transientFlaws(const std::shared_ptr<ui::Window>& window, const Vocabulary* vocabulary) {
  std::vector<ScreenFlaw> flaws;
  if (!window) return flaws;
  std::vector<std::pair<std::shared_ptr<ui::View>, ui::Rect>> notes;
  collectNotes(window, window, notes);
  // What a person reads on each: the text and what kind of view says it.
  std::vector<std::pair<std::string, std::string>> texts;
  for (const auto& alert : ui::AlertView::visibleAlerts()) {
    std::string text = alert->title();
    if (!alert->message().empty()) text += (text.empty() ? "" : " / ") + alert->message();
    texts.emplace_back("alert", text);
  }
  for (const auto& [note, frame] : notes) texts.emplace_back(note->className(), noteText(*note));
  if (vocabulary) {
    for (const auto& [kind, text] : texts) {
      for (const auto& word : vocabulary->unknownWords(text))
        flaws.push_back({fmt::format("word \"{}\"", word),
                         fmt::format("the {} \"{}\" says \"{}\", a word the client's own strings never use", kind, text,
                                     word)});
    }
  }
  for (std::size_t i = 0; i < notes.size(); ++i) {
    for (std::size_t j = i + 1; j < notes.size(); ++j) {
      if (area(meet(notes[i].second, notes[j].second)) <= 0) continue;
      const std::string first = noteText(*notes[i].first);
      const std::string second = noteText(*notes[j].first);
      flaws.push_back({fmt::format("piled {} \"{}\"", notes[j].first->className(), second),
                       fmt::format("the {} \"{}\" lies over the {} \"{}\"", notes[j].first->className(), second,
                                   notes[i].first->className(), first)});
    }
  }
  return flaws;
}

}  // namespace crawl
