/*
 * Checks that a batch of encoded pictures comes back decoded, in order and in one callback on the
 * main queue. Pictures are built with known widths, so a width of 0 marks a failed one and the
 * others prove their place.
 */
#include "english/teacher/assign/ShelfCoverDecoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/Image.h"

namespace shelf_cover_decoder_test {

std::string png(int width, int height) {
  return ui::Image::imageWithColor(ui::Color::rgb255(30, 120, 200), ui::Size(width, height))->pngData().value();
}

// Runs the main queue until the batch is handed over; its pixel widths, 0 for none.
std::optional<std::vector<int>> decodeAndWait(std::vector<std::string> pictures, bool& inline_, bool& onMain) {
  std::optional<std::vector<int>> widths;
  ShelfCoverDecoder::decode(std::move(pictures), 1, [&](std::vector<std::shared_ptr<ui::Image>> images) {
    onMain = rt::isMainThread();
    widths.emplace();
    for (const auto& image : images) widths->push_back(image ? image->pixelWidth() : 0);
  });
  // Read before the run loop turns: a value already present here means the callback ran inside
  // decode itself.
  inline_ = widths.has_value();
  rt::RunLoop::main().runUntil([&] { return widths.has_value(); }, std::chrono::seconds(20));
  return widths;
}

TEST(ShelfCoverDecoder, HandsBackEveryPictureInItsPlaceOnTheMainQueueOnceAllAreDone) {
  struct Case {
    const char* name;
    std::vector<std::string> pictures;
    std::vector<int> widths;
  };
  std::vector<std::string> many;
  std::vector<int> manyWidths;
  for (int i = 1; i <= 40; ++i) {
    // Widths 1 to 40 make each position recognisable, and every seventh picture is broken. A
    // result that closed the gaps or followed completion order would not match.
    many.push_back(i % 7 == 0 ? std::string("broken") : png(i, 3));
    manyWidths.push_back(i % 7 == 0 ? 0 : i);
  }
  const Case cases[] = {
      {"good, empty and broken pictures", {png(11, 15), "", "not a picture", png(33, 45)}, {11, 0, 0, 33}},
      {"a page's worth, side by side", many, manyWidths},
      {"nothing to decode", {"", ""}, {0, 0}},
      {"no pictures", {}, {}},
  };
  for (const Case& c : cases) {
    // Both flags start at the value the test rejects, so they pass only if decodeAndWait sets
    // them.
    bool inline_ = true;
    bool onMain = false;
    const auto widths = decodeAndWait(c.pictures, inline_, onMain);
    ASSERT_TRUE(widths.has_value()) << c.name;
    EXPECT_EQ(*widths, c.widths) << c.name;
    EXPECT_FALSE(inline_) << c.name << ": handed over later, never inside the call";
    EXPECT_TRUE(onMain) << c.name;
  }
}

}  // namespace shelf_cover_decoder_test
