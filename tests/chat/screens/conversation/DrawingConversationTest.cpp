// A drawing recorded over a photo with the voice, from the conversation's
// snap button through the camera and the drawing screen, sent over the IM
// road to the stand-in, pushed to a second client, and replayed there from
// the bytes it downloads, in step with its voice.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "drawing/board/DrawingBoard.h"
#include "drawing/screens/SVGraffitiViewController.h"
#include "drawing/screens/camera/CameraViewController.h"
#include "im/message/SVChatMessaegModel.h"
#include "platform/media/AudioInput.h"
#include "platform/media/ToneSource.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "tests/chat/screens/conversation/ConversationTestSupport.h"
#include "tests/chat/screens/conversation/PeerClient.h"
#include "tools/backend/im/ImFileService.h"

namespace {

using conversation_test::ConversationTest;
using namespace std::chrono_literals;

class DrawingConversationTest : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    chat_test::registerOtherAreaScreens();  // with the real drawing screen and camera
    media::AudioInput::setSourceMaker(
        [](const media::PcmFormat& f) { return std::make_unique<media::ToneSource>(440, 0.5, f.sampleRate); });
    backend::BackendUser bob;
    bob.userName = "bob";
    bob.password = "pw";
    bob.realName = "Bob";
    bob = server->data().addUser(bob);
    bobId_ = static_cast<uint32_t>(bob.userId);
    peer_ = std::make_shared<conversation_test::PeerClient>(*im, bobId_);
    ASSERT_TRUE(peer_->connect());
  }
  void TearDown() override {
    if (peer_) peer_->disconnect();
    ConversationTest::TearDown();
  }
  // One 20 ms tick of a board's worker.
  static void tick(DrawingBoard& board) {
    rt::Clock::shared().advance(20ms);
    if (auto queue = board.workerQueue()) queue->sync([] {});
    rt::RunLoop::main().drain();
  }

  uint32_t bobId_ = 0;
  std::shared_ptr<conversation_test::PeerClient> peer_;
};

TEST_F(DrawingConversationTest, ADrawingOverAPhotoWithVoiceIsSentAndReplaysInStepOnTheOtherClient) {
  auto chat = open(0, person(static_cast<int32_t>(bobId_), "Bob"));
  ASSERT_TRUE(chat);
  chat->textInputView()->tskButtonClicked(1);
  rt::RunLoop::main().drain();
  auto drawing = std::dynamic_pointer_cast<SVGraffitiViewController>(navigation->topViewController());
  ASSERT_TRUE(drawing);
  auto camera = std::dynamic_pointer_cast<CameraViewController>(navigation->presentedViewController());
  ASSERT_TRUE(camera) << "the camera opens at once";

  // The camera sees a blue page; the shutter puts it on the board.
  {
    ui::GraphicsContext page({400, 300}, 1, true);
    page.setFillColor(ui::Color::rgb(0, 0, 1));
    page.fillRect({0, 0, 400, 300});
    ASSERT_TRUE(camera->camaraManager()->session()->captureFrame(page.makeImage()));
  }
  rt::RunLoop::main().drain();
  touch->tapView(camera->bottomView()->takePhotoBtn());
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->presentedViewController(), nullptr);
  ASSERT_EQ(drawing->board().backgroundImageArr().size(), 1U);

  // Record: a red stroke across the photo while the voice runs.
  DrawingBoard& board = drawing->board();
  const auto record = drawing->graffitiBottomView()->buttonArray()[0];
  touch->tapView(record);
  rt::RunLoop::main().drain();
  ASSERT_TRUE(board.bRecFlag());
  for (int i = 0; i < 5; ++i) tick(board);
  touch->touchDown(board.convertPointToView({60, 200}, window));
  tick(board);
  for (double x = 90; x <= 240; x += 30) {
    touch->moveTo(board.convertPointToView({x, 200}, window));
    tick(board);
  }
  touch->touchesUp();
  for (int i = 0; i < 80; ++i) tick(board);
  constexpr int kTicks = 5 + 1 + 6 + 80;
  touch->tapView(record);
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return !drawing->finishing(); }, 5s));
  rt::RunLoop::main().drain();
  const int64_t lengthMs = board.rectTime();
  EXPECT_EQ(lengthMs, kTicks * 20);

  // Send: the drawing screen leaves and the conversation sends the package.
  touch->tapView(drawing->graffitiBottomView()->sendBtn());
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), chat);
  auto sent = std::dynamic_pointer_cast<MessageData>(chat->chatDataArray->back());
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->contentType, 3);
  ASSERT_TRUE(pumpUntil([&] { return sent->msgSendStatus == 1; })) << "uploaded and saved";
  const auto local = rt::Home::shared().documents() / sent->chatMsgMediaInfo.strMediaName;
  auto localBytes = rt::Files::readAll(local);
  ASSERT_TRUE(localBytes.ok()) << local;

  // The other client is pushed the drawing, naming the uploaded package, and
  // downloads exactly what was recorded.
  std::shared_ptr<SVMediaChatMessageModel> pushed;
  ASSERT_TRUE(pumpUntil([&] {
    for (const auto& model : peer_->pushedModels())
      if (auto media = std::dynamic_pointer_cast<SVMediaChatMessageModel>(model)) pushed = media;
    return pushed != nullptr;
  }));
  EXPECT_EQ(pushed->contextType, 3);
  EXPECT_EQ(pushed->mediaDuration, static_cast<uint64_t>(lengthMs / 1000));
  const std::string key = pushed->mediaURL.substr(pushed->mediaURL.find('|') + 1);
  const auto stored = im->fileService().file(key);
  ASSERT_TRUE(stored) << pushed->mediaURL;
  EXPECT_EQ(stored->bytes, *localBytes);
  const auto downloaded = rt::Home::shared().root() / "peer" / "drawing.svpk";
  ASSERT_TRUE(rt::Files::createDirectories(downloaded.parent_path()).ok());
  ASSERT_TRUE(rt::Files::writeAtomically(downloaded, stored->bytes).ok());

  // Its board replays it: one node a tick, the voice alongside.
  auto replay = ui::View::make<DrawingBoard>(board.frame());
  replay->setBPreview(true);
  replay->drawFromFile(downloaded.string());
  if (auto queue = replay->workerQueue()) queue->sync([] {});
  rt::RunLoop::main().drain();
  int ticks = 0;
  int heard = 0;  // ticks with the voice playing
  while (!replay->bPreviewFinish() && ticks < 200) {
    tick(*replay);
    ++ticks;
    if (auto player = replay->mp3Player(); player && player->isPlaying() && !replay->bPreviewFinish()) {
      ++heard;
      EXPECT_NEAR(player->currentTime(), ticks * 0.02, 0.021) << "tick " << ticks;
    }
  }
  ASSERT_TRUE(replay->bPreviewFinish());
  EXPECT_NEAR(ticks, kTicks, 3);
  EXPECT_GT(heard, kTicks / 2) << "the voice plays alongside the drawing";
  // What shows at a point: the drawing layer over the photo layer.
  auto shown = [&](double x, double y) {
    for (const auto& layer : {replay->drawLayerView(), replay->imageContainerView()}) {
      const auto image = layer->image();
      if (!image) continue;
      const double s = image->scale();
      const ui::Rgba p = image->pixelAt(static_cast<int>(x * s), static_cast<int>(y * s));
      if (p.a > 0) return p;
    }
    return ui::Rgba{};
  };
  const ui::Rgba stroke = shown(150, 200);
  EXPECT_GT(stroke.r, 200);
  EXPECT_LT(stroke.b, 80) << "the red stroke over the photo";
  const ui::Rgba photo = shown(150, 260);
  EXPECT_GT(photo.b, 200);
  EXPECT_LT(photo.r, 80) << "the blue photo under it";
  replay->releaseCapturePointAndDrawLineThread();
}

}  // namespace
