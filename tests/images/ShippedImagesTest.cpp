// The images the client ships, drawn from the real table and palette: what a
// person must be able to see in them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/images/ImagePainter.h"
#include "tests/support/TestPaths.h"

namespace images {
namespace {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Relative luminance and contrast ratio as the web's accessibility rules
// define them: 1 for equal colours, 21 for black on white.
double luminance(const Rgb& c) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double contrast(const Rgb& a, const Rgb& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;  // premultiplied, as Cairo keeps them
};

Pixels pixelsOf(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  Pixels p{cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface), {}};
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < p.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) + y * stride);
    p.argb.insert(p.argb.end(), row, row + p.width);
  }
  return p;
}

// The colour of the opaque pixels (the glyph of an icon, the fill of a shape).
Rgb inkOf(const Pixels& p) {
  Rgb sum;
  int n = 0;
  for (std::uint32_t v : p.argb) {
    if ((v >> 24) != 255) continue;
    sum.r += (v >> 16 & 0xFF) / 255.0;
    sum.g += (v >> 8 & 0xFF) / 255.0;
    sum.b += (v & 0xFF) / 255.0;
    ++n;
  }
  return n ? Rgb{sum.r / n, sum.g / n, sum.b / n} : Rgb{};
}

Rgb centreOf(const Pixels& p) {
  const std::uint32_t v = p.argb[static_cast<std::size_t>(p.height / 2 * p.width + p.width / 2)];
  return {(v >> 16 & 0xFF) / 255.0, (v >> 8 & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

// The share of pixels two images of one size differ in clearly, over the
// whole image or over its middle half (where a mark sits, not its rim).
double differing(const Pixels& a, const Pixels& b, bool middleOnly = false) {
  if (a.argb.size() != b.argb.size() || a.argb.empty()) return 1;
  std::size_t n = 0, counted = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (middleOnly && (x < a.width / 4 || x >= a.width * 3 / 4 || y < a.height / 4 || y >= a.height * 3 / 4))
        continue;
      const std::size_t i = static_cast<std::size_t>(y * a.width + x);
      ++counted;
      for (int shift : {0, 8, 16, 24}) {
        if (std::abs(int(a.argb[i] >> shift & 0xFF) - int(b.argb[i] >> shift & 0xFF)) > 60) {
          ++n;
          break;
        }
      }
    }
  }
  return double(n) / double(counted);
}

// Whether the pixels of a region all hold one colour (within a small
// tolerance per channel): a plain ground, no mark drawn on it.
bool plain(const Pixels& p, int x0, int y0, int x1, int y1) {
  if (p.argb.empty()) return false;
  const std::uint32_t first = p.argb[static_cast<std::size_t>(y0 * p.width + x0)];
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t v = p.argb[static_cast<std::size_t>(y * p.width + x)];
      for (int shift : {0, 8, 16, 24})
        if (std::abs(int(v >> shift & 0xFF) - int(first >> shift & 0xFF)) > 8) return false;
    }
  }
  return true;
}

std::uint32_t alphaAt(const Pixels& p, int x, int y) {
  return p.argb[static_cast<std::size_t>(y * p.width + x)] >> 24;
}

// The share of the image its opaque pixels cover.
double inkShare(const Pixels& p) {
  if (p.argb.empty()) return 0;
  std::size_t n = 0;
  for (std::uint32_t v : p.argb) n += (v >> 24) == 255;
  return double(n) / double(p.argb.size());
}

class ShippedImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string tools = testing_support::sourceDir() + "/tools/images/";
    ASSERT_TRUE(table_.parse(fileText(tools + "images.table")).empty());
    ASSERT_TRUE(palette_.parse(fileText(tools + "palette.table")).empty());
    const auto missing = fonts_.load();
    ASSERT_TRUE(missing.empty()) << missing.front();
  }
  Pixels paint(const std::string& name) {
    const ImageRow* row = table_.find(name);
    EXPECT_TRUE(row) << name;
    if (!row) return {};
    std::string error;
    Surface surface = ImagePainter(table_, palette_, fonts_).paint(*row, 2, error);
    EXPECT_TRUE(surface) << name << ": " << error;
    return surface ? pixelsOf(surface.get()) : Pixels{};
  }
  Rgb colour(const std::string& name) {
    const auto c = palette_.color(name);
    EXPECT_TRUE(c) << name;
    return c ? Rgb{c->r, c->g, c->b} : Rgb{};
  }

  ImageTable table_;
  ImagePalette palette_;
  ImageFonts fonts_;
};

// Titles and icons drawn over a button or menu image can be read: at least
// the 3:1 contrast asked of large text and of icons.
TEST_F(ShippedImagesTest, TitlesAndIconsStandOutFromTheImageUnderThem) {
  struct Case {
    const char* ground;
    Rgb ink;
    const char* what;
  } cases[] = {
      {"userInfoBtn_normal", colour("blue"), "the detail page's blue footer titles"},
      {"userInfoBtn_normal", colour("red"), "its red footer titles"},
      {"userInfoBtn_push", colour("white"), "the white title of a pressed footer button"},
  };
  for (const auto& c : cases) {
    EXPECT_GE(contrast(centreOf(paint(c.ground)), c.ink), 3.0) << c.what << " on " << c.ground;
  }
  const Rgb menu = centreOf(paint("dexiala"));
  for (const char* icon : {"xiala_1", "xiala_2", "xiala_3", "xiala_4", "xiala_5"}) {
    EXPECT_GE(contrast(menu, inkOf(paint(icon))), 3.0) << icon << " on the \"+\" menu";
  }
}

// An icon on a bar is a mark in a colour the bar does not have: its ink
// stands out from the bar and covers part of the image, not all of it (a
// filled box is no icon). The annotate toolbar's tools were white on its white
// bar; the user page's button to its notices was a blank grey box.
TEST_F(ShippedImagesTest, BarIconsAreMarksThatStandOutFromTheirBar) {
  const Rgb toolbar = centreOf(paint("tsk-tool-bg.png"));
  const Rgb navigationBar{248 / 255.0, 248 / 255.0, 248 / 255.0};
  const Rgb photoBar = centreOf(paint("pic_bg"));
  const Rgb mediaBar = centreOf(paint("mediatitle.png"));
  const Rgb scannerBar{0, 0, 0};
  const struct {
    const char* icon;
    Rgb bar;
  } cases[] = {
      {"tsk-record.png", toolbar}, {"tsk-tool0.png", toolbar},    {"tsk-tool1.png", toolbar},
      {"tsk-tool2.png", toolbar},  {"tsk-preview.png", toolbar},  {"picture@2x.png", toolbar},
      {"camera@2x.png", toolbar},  {"shenhui5040@2x", navigationBar},
      {"back_normal", navigationBar}, {"camera_normal.png", photoBar},
      {"base_fanhui_normal", mediaBar}, {"base_fanhui_normal", scannerBar},
  };
  for (const auto& c : cases) {
    const Pixels icon = paint(c.icon);
    EXPECT_GE(contrast(c.bar, inkOf(icon)), 3.0) << c.icon;
    EXPECT_GT(inkShare(icon), 0.03) << c.icon << " draws next to nothing";
    EXPECT_LT(inkShare(icon), 0.6) << c.icon << " is a filled box, not an icon";
  }
}

// The navigation bar's back arrow fills the image its button shows: a mark a
// person finds at a glance, not a speck in the middle of the button (it was a
// third of the image's height), and whole inside the image.
TEST_F(ShippedImagesTest, TheBackArrowFillsItsImage) {
  for (const char* arrow : {"back_normal", "back_push"}) {
    const Pixels p = paint(arrow);
    ASSERT_FALSE(p.argb.empty()) << arrow;
    int top = p.height, bottom = -1, left = p.width, right = -1;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        if (alphaAt(p, x, y) < 128) continue;
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
    }
    ASSERT_GE(bottom, 0) << arrow << " draws nothing";
    EXPECT_GE(bottom - top + 1, p.height * 2 / 3) << arrow;
    EXPECT_GE(right - left + 1, p.width / 3) << arrow;
    EXPECT_TRUE(left > 0 && top > 0 && right < p.width - 1 && bottom < p.height - 1) << arrow << " is cut";
  }
}

// A frame laid round or over a photo is clear inside, so the photo shows
// through it, and drawn along its edge (a service account's tile laid a white
// box over the account's avatar).
TEST_F(ShippedImagesTest, FramesAreClearInside) {
  for (const char* frame : {"tuya_image_pane.png", "SVURContactPublicCellBackground"}) {
    const Pixels p = paint(frame);
    ASSERT_FALSE(p.argb.empty()) << frame;
    EXPECT_EQ(alphaAt(p, p.width / 2, p.height / 2), 0u) << frame << ": its middle covers the photo";
    EXPECT_EQ(alphaAt(p, p.width / 2, 1), 255u) << frame << ": no edge at the top";
    EXPECT_EQ(alphaAt(p, 1, p.height / 2), 255u) << frame << ": no edge at the left";
  }
}

// A bar's background tiled as a pattern reads as a bar: the image is as high
// as the bar and each of its rows is one colour, so the tiles join seamlessly
// (a 40-point icon or rounded box repeated along a bar showed as a row of
// icons or boxes).
TEST_F(ShippedImagesTest, TiledBarBackgroundsAreBars) {
  const struct {
    const char* image;
    int barHeight;
    const char* bar;
  } cases[] = {
      {"mediatitle.png", 45, "the replay view's top bar"},
      {"mediadown_bg.png", 48, "the replay view's bottom bar"},
      {"tsk-tool-bg.png", 45, "the annotate toolbar"},
  };
  for (const auto& c : cases) {
    const Pixels p = paint(c.image);
    ASSERT_FALSE(p.argb.empty()) << c.image;
    EXPECT_EQ(p.height, c.barHeight * 2) << c.image << " under " << c.bar;
    for (int y = 0; y < p.height; ++y) {
      if (!plain(p, 0, y, p.width, y + 1)) {
        ADD_FAILURE() << c.image << " under " << c.bar << ": row " << y << " is not one colour";
        break;
      }
    }
  }
}

// The background of a titled button is plain under its title and states the
// caps it is stretched with (a stretched paper plane or refresh arrow showed
// skewed behind the title).
TEST_F(ShippedImagesTest, TitledButtonBackgroundsArePlainUnderTheTitle) {
  for (const char* image : {"classzone_send_white.png", "classzone_send_white_hit.png", "ohuanyizhang.png",
                            "ohuanyizhang_hit.png", "jieda_normal.png", "jieda_push.png"}) {
    const Pixels p = paint(image);
    ASSERT_FALSE(p.argb.empty()) << image;
    EXPECT_TRUE(plain(p, p.width / 4, p.height / 4, p.width * 3 / 4, p.height * 3 / 4)) << image;
    EXPECT_EQ(alphaAt(p, p.width / 2, p.height / 2), 255u) << image << " has no ground under the title";
    const ImageRow* row = table_.find(image);
    ASSERT_TRUE(row);
    const ImageRow* source = row->hasField("of") ? table_.find(row->field("of")) : row;
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->hasField("caps")) << image << " is stretched without caps";
  }
}

// The first-start pages each show something of their own.
TEST_F(ShippedImagesTest, WelcomePagesAreDistinct) {
  for (const std::string family : {"4wellcom0%.png", "5wellcom0%.png", "wellcom0%.png", "KE%.jpg"}) {
    std::vector<Pixels> pages;
    for (char n = '1'; n <= '4'; ++n) {
      std::string name = family;
      name[name.find('%')] = n;
      pages.push_back(paint(name));
    }
    for (std::size_t i = 0; i < pages.size(); ++i)
      for (std::size_t j = i + 1; j < pages.size(); ++j)
        EXPECT_GT(differing(pages[i], pages[j]), 0.3) << family << ": pages " << i + 1 << " and " << j + 1;
  }
}

// A mark shows whether it is chosen: the middle of the chosen image differs
// visibly from the plain one's, the colour swatches included (a ring of the
// swatch's own blue round the blue swatch showed nothing).
TEST_F(ShippedImagesTest, SelectionMarksChangeWhenChosen) {
  const std::pair<const char*, const char*> pairs[] = {
      {"back.png", "back-selected.png"},       {"blue.png", "blue-selected.png"},
      {"orange.png", "orange-selected.png"},   {"purple.png", "purple-selected.png"},
      {"red.png", "red-selected.png"},         {"white.png", "white-selected.png"},
      {"yellow.png", "yellow-selected.png"},   {"danxuan.png", "danxuan_hit"},
      {"gouxuan", "gouxuan_hit"},               {"share_check_box@2x", "share_checked_box@2x"},
      {"tab_kelpa", "tab_kelpa_select"},       {"tsk-tool0.png", "tsk-tool0-selected.png"},
      {"dispose_normal@2x.png", "dispose_push@2x.png"},
  };
  for (const auto& [plain, chosen] : pairs) {
    EXPECT_GT(differing(paint(plain), paint(chosen), true), 0.05) << plain << " / " << chosen;
  }
}

// Menu and mode icons picture what their label says (FontAwesome code points).
TEST_F(ShippedImagesTest, MenuIconsFitTheirLabels) {
  const std::map<std::string, std::string> meaning{
      {"f002", "a magnifier"}, {"f029", "a QR code"},       {"f0a1", "a megaphone"}, {"f0c0", "people"},
      {"f1fc", "a brush"},     {"f234", "a person added"}, {"f10b", "a phone"},     {"f086", "speech bubbles"},
      {"f059", "a question"},  {"f030", "a camera"},        {"f1b9", "a car"},       {"f207", "a bus"},
      {"f183", "a person"}};
  const struct {
    const char* label;
    const char* image;
    const char* fits;
  } items[] = {
      {"添加同学", "ico_1", "a person added"}, {"添加手机联系人", "ico_2", "a phone"},
      {"查找公众号", "ico_3", "a megaphone"},  {"查找群组", "ico_4", "a magnifier"},
      {"创建群", "ico_5", "people"},           {"涂鸦", "tuya_new.png", "a brush"},
      {"发起讨论组", "xiala_1", "speech bubbles"}, {"添加朋友", "xiala_2", "a person added"},
      {"扫一扫", "xiala_3", "a QR code"},      {"泰思科答疑", "xiala_4", "a question"},
      {"拍照分享", "xiala_5", "a camera"},
      // The route modes.
      {"驾车", "车_06", "a car"},              {"公交", "车_09", "a bus"},
      {"步行", "车_03", "a person"},
  };
  for (const auto& item : items) {
    const ImageRow* row = table_.find(item.image);
    ASSERT_TRUE(row) << item.image;
    const auto found = meaning.find(row->field("icon"));
    EXPECT_EQ(found == meaning.end() ? "icon " + row->field("icon") : found->second, item.fits) << item.label;
  }
}

}  // namespace
}  // namespace images
