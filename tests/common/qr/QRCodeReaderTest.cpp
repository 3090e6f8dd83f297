/*
 * Draws texts as QR pictures with imageWithText and checks that decode gives the same text back,
 * for upright and turned pictures alike. Empty text must give no picture, and a blank picture no
 * text. The asynchronous decodeImage is held to a second rule: its answer comes through the main
 * run loop, after the call itself has returned.
 */
#include "common/qr/QRCodeReader.h"

#include <gtest/gtest.h>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"

namespace {

using namespace std::chrono_literals;

TEST(QRCodeReaderTest, ReadsWhatTheWriterDrew) {
  for (const std::string text : {"hello", "扫一扫二维码，加我莱帕！", "http://qr.example/qr/card/?k=abc"}) {
    auto code = QRCodeReader::imageWithText(text, 200);
    ASSERT_NE(code, nullptr) << text;
    EXPECT_EQ(QRCodeReader::decode(*code), text);
    // A picture of a code on a larger ground, turned a quarter: read on the second try.
    auto turned = code->rotated(ui::ImageOrientation::Right);
    EXPECT_EQ(QRCodeReader::decode(*turned), text);
  }
  EXPECT_EQ(QRCodeReader::imageWithText("", 100), nullptr);
  auto blank = ui::Image::imageWithColor(ui::Color::whiteColor(), {120, 120});
  EXPECT_EQ(QRCodeReader::decode(*blank), std::nullopt);
}

TEST(QRCodeReaderTest, ReportsOnTheMainQueueAfterReturning) {
  bool returned = false;
  // The outer optional tells whether the callback has run, the inner one whether a text was found.
  std::optional<std::optional<std::string>> answer;
  QRCodeReader::decodeImage(QRCodeReader::imageWithText("later", 160), false, [&](const auto& text) {
    EXPECT_TRUE(returned);
    answer = text;
  });
  returned = true;
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return answer.has_value(); }, 10000ms));
  EXPECT_EQ(*answer, "later");
}

}  // namespace
