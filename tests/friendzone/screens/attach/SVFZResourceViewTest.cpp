/*
 * Checks how SVFZResourceView turns an attachment model into a block: its type picks a link
 * button, a voice player or a picture grid as the single subview, and sets the height. Blocks are
 * made with height 0 and given their model last, so a height read afterwards comes from setModel.
 * Taps are followed to a recording delegate with the clock under manual control, and voice titles
 * are read before and after the note is fetched. The last test renders the three kinds together to
 * a PNG and samples its pixels.
 */
#include "friendzone/screens/attach/SVFZResourceView.h"

#include <gtest/gtest.h>

#include "common/voice/SVFDPlayAudioView.h"
#include "friendzone/screens/attach/SVFDButton.h"
#include "friendzone/screens/attach/SVFZAddView.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/ImageCodec.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/views/Label.h"
#include "request/session/SVUserController.h"
#include "tests/platform/audio/Mp3Fixture.h"
#include "tests/support/ScreenTest.h"

namespace {

std::shared_ptr<SVFZResModel> resourceModel(const rt::Json& dict) { return SVModel::makeWithDictionary<SVFZResModel>(dict); }

// Keeps the models it is handed in order, as shared pointers, so a test can check both how often
// it was called and that it got the same object.
class Reader : public SVFZResourceViewDelegate {
 public:
  void onResourceItemTouch(const std::shared_ptr<SVFZResModel>& model) override { touched.push_back(model); }
  std::vector<std::shared_ptr<SVFZResModel>> touched;
};

class SVFZResourceViewTest : public screen_test::ScreenTest {
 protected:
  // Below the navigation bar, where a finger reaches it.
  std::shared_ptr<SVFZResourceView> block(const std::shared_ptr<SVFZResModel>& model, double y = 100) {
    auto view = ui::View::make<SVFZResourceView>({10, y, 300, 0});
    // The delegate is in place and the view is in the tree before the model builds the content.
    view->setDelegate(reader);
    root->view()->addSubview(view);
    view->setModel(model);
    return view;
  }
  std::string localPicture(const std::string& name, const ui::Color& color) {
    const std::string path = (rt::Home::shared().documents() / name).string();
    auto bytes = ui::ImageCodec::encodeJpeg(*ui::Image::imageWithColor(color, {150, 150}), 0.9);
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. The && keeps
    // a failed encode from being dereferenced.
    EXPECT_TRUE(bytes.ok() && rt::Files::createFile(path, *bytes).ok());
    return path;
  }
  std::string servedNote(double seconds) {
    // The note has to be on the server before a block with its URL is built, so callers make it
    // while composing the model.
    server->putResource("/voice/n.mp3", mp3_fixture::toneMp3(seconds));
    return server->endpoints().resourceBaseURL() + "/voice/n.mp3";
  }

  // GoogleTest builds a new fixture for each test, so the record starts empty, and the fixture
  // keeps the delegate alive until the test ends.
  std::shared_ptr<Reader> reader = std::make_shared<Reader>();
};

TEST_F(SVFZResourceViewTest, TheReservedHeightFollowsTheType) {
  const rt::Json items = rt::Json::array({{{"url", "u"}, {"size", "200x100"}}});
  struct Case {
    int type;
    double height;
  };
  // The items stay the same and just the type varies. Type 1 gets its 50 from the single 200x100
  // picture, halved; types 3 and 0 reserve nothing although an item is present.
  for (const auto& c : std::vector<Case>{{4, 50}, {2, 49}, {1, 50}, {3, 0}, {0, 0}}) {
    EXPECT_EQ(SVFZResourceView::getHeightForModel(resourceModel({{"type", c.type}, {"urlList", items}}), 999), c.height)
        << c.type;
  }
  // A null model is allowed and reserves no height.
  EXPECT_EQ(SVFZResourceView::getHeightForModel(nullptr, 300), 0);
}

TEST_F(SVFZResourceViewTest, ALinkShowsItsTitleAndATapReachesTheDelegateAfterTheDelay) {
  auto model = resourceModel({{"type", 4}, {"title", "周末活动安排"}, {"urlList", {{{"url", "http://example.org/a"}}}}});
  auto view = block(model);
  EXPECT_FALSE(view->isHidden());
  EXPECT_EQ(view->frame().size.height, 50);
  ASSERT_EQ(view->subviews().size(), 1u);
  auto button = std::dynamic_pointer_cast<SVFDButton>(view->subviews()[0]);
  ASSERT_TRUE(button);
  // The button is 10 narrower than the 300 wide block. The label inside it starts at 55 and is 235
  // wide, so it ends at the button's right edge, 290.
  EXPECT_EQ(button->frame(), (ui::Rect{0, 0, 290, 50}));
  std::shared_ptr<ui::Label> label;
  // The button may hold other subviews, so the title label is recognised by its x of 55.
  for (const auto& sub : button->subviews())
    if (auto found = std::dynamic_pointer_cast<ui::Label>(sub); found && found->frame().origin.x == 55) label = found;
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "周末活动安排");
  EXPECT_EQ(label->frame(), (ui::Rect{55, 5, 235, 40}));

  // The clock is stopped before the tap; otherwise real time could pass the delay and the check
  // for an empty record would depend on the machine's speed.
  rt::Clock::shared().setManual(true);
  touch->tapView(button);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(reader->touched.empty()) << "fires 0.1 s after the touch ends";
  // Advancing the clock makes the delayed call due, and draining the loop lets it run. Both are
  // needed before the record is read.
  rt::Clock::shared().advance(rt::seconds(SVFDButton::kDelay));
  rt::RunLoop::main().drain();
  ASSERT_EQ(reader->touched.size(), 1u);
  EXPECT_EQ(reader->touched[0], model);
  EXPECT_FALSE(button->isHighlighted());
}

TEST_F(SVFZResourceViewTest, AnAttachmentWithoutItemsOrOfAnUnknownTypeIsHiddenAndFlat) {
  // Three ways to have nothing to show: no list at all, an empty list, and an item under a type
  // the view does not handle.
  for (const auto& dict : {rt::Json{{"type", 4}}, rt::Json{{"type", 1}, {"urlList", rt::Json::array()}},
                           rt::Json{{"type", 3}, {"urlList", {{{"url", "u"}}}}}}) {
    auto view = block(resourceModel(dict));
    EXPECT_TRUE(view->isHidden()) << dict.dump();
    EXPECT_EQ(view->frame().size.height, 0) << dict.dump();
    EXPECT_TRUE(view->subviews().empty()) << dict.dump();
  }
}

TEST_F(SVFZResourceViewTest, AVoiceNoteWithoutAPlayTimeShowsTheFileLengthOnceFetched) {
  auto model = resourceModel({{"type", 2}, {"playTime", 0}, {"urlList", {{{"url", servedNote(4.2)}}}}});
  auto view = block(model);
  EXPECT_EQ(view->frame().size.height, SVFDPlayAudioView::kPostHeight);
  ASSERT_EQ(view->subviews().size(), 1u);
  auto player = std::dynamic_pointer_cast<SVFDPlayAudioView>(view->subviews()[0]);
  ASSERT_TRUE(player);
  // The main loop has not been pumped since the block was made, so the title still shows the
  // model's play time of 0.
  EXPECT_EQ(player->btnPlay()->currentTitle(), "语音 00\"");
  // The play button becoming enabled is the sign that the note has arrived; the 4.2 seconds of the
  // file are then shown as 04.
  ASSERT_TRUE(pumpUntil([&] { return player->btnPlay()->isEnabled(); }));
  EXPECT_EQ(player->btnPlay()->currentTitle(), "语音 04\"");

  // A note of this phone still uploading, with the post's play time: that figure shows.
  const std::string uploads = *SVUserController::SObject()->userUploadCacheDic();
  ASSERT_TRUE(rt::Files::createDirectories(uploads).ok());
  // The file lasts 2 seconds and the post says 9, so the title reveals which figure was taken. The
  // bare file name in the URL is the one created in the upload folder.
  ASSERT_TRUE(rt::Files::createFile(uploads + "/pending-note", mp3_fixture::toneMp3(2)).ok());
  auto timed = block(resourceModel({{"type", 2}, {"playTime", 9}, {"urlList", {{{"url", "pending-note"}}}}}));
  auto timedPlayer = std::dynamic_pointer_cast<SVFDPlayAudioView>(timed->subviews()[0]);
  ASSERT_TRUE(timedPlayer);
  EXPECT_EQ(timedPlayer->btnPlay()->currentTitle(), "语音 09\"");
}

TEST_F(SVFZResourceViewTest, ThePicturesBlockTakesTheGridAndRendersEveryKind) {
  const std::vector<ui::Color> colours = {ui::Color::red(), ui::Color::rgb255(30, 120, 220), ui::Color::rgb255(40, 170, 80),
                                          ui::Color::rgb255(240, 170, 30), ui::Color::rgb255(140, 60, 200)};
  // Each picture has its own colour, so a cell showing the wrong picture fails the colour check
  // further down.
  rt::Json items = rt::Json::array();
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const auto path = localPicture("p" + std::to_string(i) + ".jpg", colours[i]);
    items.push_back({{"url", path}, {"thumbnail", path}, {"size", "150x150"}});
  }
  // The white ground is what the pixel checks measure against. The canvas sits at the origin, so
  // frames inside it turn into image pixels by doubling.
  auto canvas = ui::View::make<ui::View>({0, 0, 320, 300});
  canvas->setBackgroundColor(ui::Color::whiteColor());
  root->view()->addSubview(canvas);
  auto place = [&](const std::shared_ptr<SVFZResModel>& model, double y) {
    auto view = ui::View::make<SVFZResourceView>({10, y, 300, 0});
    canvas->addSubview(view);
    view->setModel(model);
    return view;
  };
  // The blocks are spaced so as not to overlap: the grid runs from 10 to 170, the link from 190 to
  // 240, and the voice note from 245 to 294, inside the canvas height of 300.
  auto pictures = place(resourceModel({{"type", 1}, {"urlList", items}}), 10);
  auto link = place(resourceModel({{"type", 4}, {"title", "班级春游照片"}, {"urlList", {{{"url", "http://example.org"}}}}}), 190);
  auto voice = place(resourceModel({{"type", 2}, {"playTime", 12}, {"urlList", {{{"url", "n"}}}}}), 245);
  rt::RunLoop::main().drain();
  EXPECT_EQ(pictures->frame().size.height, 160);
  ASSERT_EQ(pictures->subviews().size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<SVFZAddView>(pictures->subviews()[0]));

  const std::string png = (rt::Home::shared().documents() / "attachments.png").string();
  // Rendered at scale 2, the canvas of 320x300 points gives 640x600 pixels.
  ASSERT_TRUE(ui::ScreenRenderer::renderToPng(*canvas, png, 2).ok());
  auto image = ui::Image::imageWithContentsOfFile(png);
  ASSERT_TRUE(image.ok());
  EXPECT_EQ((*image)->pixelWidth(), 640);
  EXPECT_EQ((*image)->pixelHeight(), 600);
  // Inked: some pixel of the region differs from the white ground.
  auto inked = [&](const ui::Rect& r) {
    for (int y = static_cast<int>(r.origin.y * 2); y < static_cast<int>((r.origin.y + r.size.height) * 2); y += 2)
      for (int x = static_cast<int>(r.origin.x * 2); x < static_cast<int>((r.origin.x + r.size.width) * 2); x += 2) {
        const auto p = (*image)->pixelAt(x, y);
        if (p.r < 235 || p.g < 235 || p.b < 235) return true;
      }
    return false;
  };
  for (std::size_t i = 0; i < 5; ++i) {
    // Repeats the three column layout, shifted by the block's origin of 10. Picture 4 falls in
    // column 1, row 1, so its corner is (90, 90) and its centre is sampled at pixel (254, 254).
    const double x = 10 + static_cast<double>(i % 3) * 80, y = 10 + static_cast<double>(i / 3) * 80;
    EXPECT_TRUE(inked({x + 20, y + 20, 35, 35})) << "picture " << i;
    const auto centre = (*image)->pixelAt(static_cast<int>((x + 37) * 2), static_cast<int>((y + 37) * 2));
    const auto& want = colours[i];
    // The tolerance of 30 leaves room for colour shifts from JPEG encoding and scaling.
    EXPECT_NEAR(centre.r, want.r() * 255, 30) << "picture " << i;
    EXPECT_NEAR(centre.b, want.b() * 255, 30) << "picture " << i;
  }
  // The grid ends at x 240 (10 + 230), so this region starting at 255 lies to its right and must
  // stay white.
  EXPECT_FALSE(inked({255, 100, 50, 60})) << "no seventh cell";
  EXPECT_TRUE(inked(link->frame()));
  EXPECT_TRUE(inked(voice->frame()));
}

}  // namespace
