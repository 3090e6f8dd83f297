#pragma once

// The fixture of the post composer's tests: a signed-in pupil with the
// friend-zone routes of the back-end stand-in, the friend zone's screens
// registered (the album picker and the photo preview open by class name), a
// composer pushed, and helpers to read its notes and drive its send.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/helpers/SVFDNoteView.h"
#include "foundation/support/SharedInstance.h"
#include "friendzone/FriendZoneServices.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "friendzone/screens/composer/SVFZSendMsgViewController.h"
#include "im/file/SVFileTransfer.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Label.h"
#include "request/tasks/SVBackGroundTaskManger.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/routes/FriendZoneRoutes.h"

namespace composer_test {

class ComposerTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    installFriendZoneServices();
    registerFriendZoneScreens();
    routes = backend::FriendZoneRoutes::install(*server);
  }
  void TearDown() override {
    server->faults().clear();
    auto queue = SVFileTransfer::sharedInstance()->transferQueue();
    queue->cancelAllOperations();
    (void)rt::RunLoop::main().runUntil([&] { return queue->operationCount() == 0; }, std::chrono::seconds(5));
    SharedInstance<SVBackGroundTaskManger>::free();
    composer.reset();
    ScreenTest::TearDown();
  }

  // A composer as an opener makes it: inputs first, then the push.
  std::shared_ptr<SVFZSendMsgViewController> open(bool hiddenBtnSelect = false,
                                                  std::shared_ptr<SVFZResModel> forward = nullptr) {
    composer = ui::ViewController::make<SVFZSendMsgViewController>();
    composer->hiddenBtnSelect = hiddenBtnSelect;
    composer->forwardModel = std::move(forward);
    return show(composer);
  }
  void tap(const std::shared_ptr<ui::View>& view) {
    touch->tapView(view);
    rt::RunLoop::main().drain();
  }
  // "发送", then waits out the short delay before the composer acts: it
  // closes, starts the class-circle copy or shows a note.
  void send() {
    const std::size_t shown = notes().size();
    tap(composer->btnSend());
    ASSERT_TRUE(pumpUntil([&] { return closed() || composer->isSending() || notes().size() > shown; }));
  }
  // The texts of the notes the composer shows.
  std::vector<std::string> notes() const {
    std::vector<std::string> texts;
    for (const auto& view : composer->view()->subviews())
      if (auto note = std::dynamic_pointer_cast<SVFDNoteView>(view))
        if (auto label = std::dynamic_pointer_cast<ui::Label>(note->viewWithTag(SVFDNoteView::kMessageTag)))
          texts.push_back(label->text());
    return texts;
  }
  static std::shared_ptr<ui::Image> photo(double width = 40, double height = 30) {
    return ui::Image::imageWithColor(ui::Color::red(), {width, height});
  }
  bool closed() { return topScreen() != composer; }

  std::shared_ptr<backend::FriendZoneRoutes> routes;
  std::shared_ptr<SVFZSendMsgViewController> composer;
};

}  // namespace composer_test
