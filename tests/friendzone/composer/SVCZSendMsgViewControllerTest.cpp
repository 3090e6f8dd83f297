#include "friendzone/screens/composer/SVCZSendMsgViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/helpers/SVFDNoteView.h"
#include "foundation/support/SharedInstance.h"
#include "friendzone/data/SVFZImageUploadModel.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "im/file/SVFileTransfer.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Label.h"
#include "request/tasks/SVBackGroundTaskManger.h"
#include "tests/friendzone/classcircle/ClassCircleTestSupport.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/routes/FriendZoneRoutes.h"

namespace {

class ClassCircleComposerTest : public classcircle_test::ClassCircleTest {
 protected:
  void SetUp() override {
    ClassCircleTest::SetUp();
    registerFriendZoneScreens();
    fzRoutes = backend::FriendZoneRoutes::install(*server);
    // The class circle answers its own publishing paths.
    routes = backend::ClassCircleRoutes::install(*server);
  }
  void TearDown() override {
    auto queue = SVFileTransfer::sharedInstance()->transferQueue();
    queue->cancelAllOperations();
    (void)rt::RunLoop::main().runUntil([&] { return queue->operationCount() == 0; }, std::chrono::seconds(5));
    SharedInstance<SVBackGroundTaskManger>::free();
    // The fixture owns a reference of its own, so the composer is let go before the base class
    // takes down what it was shown in.
    composer.reset();
    ClassCircleTest::TearDown();
  }
  void open(const std::function<void(ClassCircleComposerInputs&)>& fill = {}) {
    auto made = ui::makeScreen(ClassCircleComposerInputs::kScreen, [&](ClassCircleComposerInputs& inputs) {
      // Calling an empty std::function throws, so the default argument has to be skipped.
      if (fill) fill(inputs);
    });
    composer = std::dynamic_pointer_cast<SVCZSendMsgViewController>(made);
    ASSERT_TRUE(composer) << "the registered composer";
    show(composer);
  }
  std::vector<std::string> notes() const {
    std::vector<std::string> texts;
    for (const auto& view : composer->view()->subviews())
      if (auto note = std::dynamic_pointer_cast<SVFDNoteView>(view))
        if (auto label = std::dynamic_pointer_cast<ui::Label>(note->viewWithTag(SVFDNoteView::kMessageTag)))
          texts.push_back(label->text());
    return texts;
  }
  // "发送", then the end of the publish: the success alert or a note.
  void sendAndWait() {
    // Notes from an earlier attempt may still be on the screen, so only a growing count marks a
    // new one. A note also ends the wait only once sending has stopped.
    const std::size_t shown = notes().size();
    touch->tapView(composer->btnSend());
    ASSERT_TRUE(pumpUntil([&] { return composer->successAlert() || (!composer->isSending() && notes().size() > shown); }));
    rt::RunLoop::main().drain();
  }
  // The files in the user's upload folder.
  static std::vector<std::string> uploadFiles() {
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code argument a missing folder gives an empty range instead of an exception,
    // so "no folder" and "no files" both read as an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(SVFZImageUploadModel::getRoot(), error))
      names.push_back(entry.path().filename());
    return names;
  }
  static std::shared_ptr<ui::Image> photo(double width) {
    return ui::Image::imageWithColor(ui::Color::blue(), {width, 20});
  }

  std::shared_ptr<backend::FriendZoneRoutes> fzRoutes;
  std::shared_ptr<SVCZSendMsgViewController> composer;
};

TEST_F(ClassCircleComposerTest, PhotosArePublishedAfterTheirUploadsAndReachAClassmatesFeed) {
  open();
  ASSERT_TRUE(composer->btnSelect());
  EXPECT_EQ(composer->btnSelect()->titleForState(ui::ControlStateNormal), "同时发送到朋友圈");
  // The box shows a stored state, so it is brought to the state the test needs instead of being
  // assumed.
  if (composer->btnSelect()->isSelected()) touch->tapView(composer->btnSelect());
  for (double width : {30.0, 40.0, 50.0}) composer->addCameraPhoto(photo(width));
  ASSERT_NO_FATAL_FAILURE(sendAndWait());
  ASSERT_TRUE(composer->successAlert()) << testing::PrintToString(notes());
  EXPECT_EQ(composer->successAlert()->message(), "发送成功");

  // The feed is read as the classmate sees it, which proves that the post reached someone other
  // than its author.
  const auto seen = routes->posts(classmate.userId);
  ASSERT_FALSE(seen.empty());
  // Nothing was typed, so the post goes out with this stock text.
  EXPECT_EQ(seen.front()["txt"], "图片分享");
  EXPECT_EQ(rt::longLongValue(seen.front()["uid"]), me());
  EXPECT_EQ(seen.front()["pictures"].size(), 3u);
  EXPECT_TRUE(fzRoutes->items().empty()) << "no friend-zone copy unless ticked";
  EXPECT_EQ(uploadFiles(), std::vector<std::string>{}) << "the published photos' files are gone";

  ASSERT_TRUE(composer->successAlert()->tapButtonWithTitle("OK"));
  EXPECT_NE(topScreen(), composer);
}

TEST_F(ClassCircleComposerTest, AFailedPublishKeepsThePostAndARetryHandsNoSecondFriendZoneCopy) {
  open();
  // Here the box must be ticked: the friend-zone copy is what the retry could double.
  if (!composer->btnSelect()->isSelected()) touch->tapView(composer->btnSelect());
  composer->frontTextView()->setText("春游 快乐");
  server->faults().inject(backend::HttpFault::Status500, "/v2/t/add");
  ASSERT_NO_FATAL_FAILURE(sendAndWait());
  EXPECT_FALSE(composer->successAlert());
  EXPECT_EQ(notes().back(), "班级圈发送失败");
  EXPECT_FALSE(composer->isSending());
  EXPECT_EQ(composer->frontTextView()->text(), "春游 快乐");
  server->faults().clear();
  ASSERT_NO_FATAL_FAILURE(sendAndWait());
  ASSERT_TRUE(composer->successAlert());
  // By now the text has been through one failed and one successful publish.
  const auto seen = routes->posts(classmate.userId);
  ASSERT_FALSE(seen.empty());
  const auto sent = server->log().entriesFor("/v2/t/add");
  ASSERT_FALSE(sent.empty());
  // The form value still holds the escapes: 春 is the UTF-8 bytes E6 98 A5, hence %E6%98%A5, and
  // the space is %20, not a plus sign.
  EXPECT_EQ(sent.back().formValue("content"), "%E6%98%A5%E6%B8%B8%20%E5%BF%AB%E4%B9%90") << "escaped for the class circle";
  EXPECT_EQ(seen.front()["txt"], "春游 快乐") << "the back end keeps the text itself";
  // The copy travels apart from the publish and may arrive after the alert. The drain that follows
  // lets queued work run before the copies are counted.
  ASSERT_TRUE(pumpUntil([&] { return !fzRoutes->items().empty(); }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(fzRoutes->items().size(), 1u) << "one copy however often the publish is retried";
  EXPECT_EQ(fzRoutes->items()[0]["content"], "春游 快乐") << "the friend zone gets the text as typed";
}

TEST_F(ClassCircleComposerTest, PhotoFilesStayForARetryAndGoWithTheNextAttemptOrTheComposer) {
  open();
  if (composer->btnSelect()->isSelected()) touch->tapView(composer->btnSelect());
  for (double width : {30.0, 40.0}) composer->addCameraPhoto(photo(width));
  // The fault hits the publishing of picture posts, so the photo files have already been written
  // when the attempt fails.
  server->faults().inject(backend::HttpFault::Status500, "/v2/t/add_pic_url");
  ASSERT_NO_FATAL_FAILURE(sendAndWait());
  ASSERT_FALSE(composer->successAlert());
  ASSERT_FALSE(notes().empty());
  EXPECT_EQ(notes().back(), "班级圈发送失败");
  const auto firstTry = uploadFiles();
  EXPECT_EQ(firstTry.size(), 4u) << "two photos and their thumbnails, kept for a retry";

  // The retry writes the photos anew; the first attempt's files go.
  ASSERT_NO_FATAL_FAILURE(sendAndWait());
  // The fault was not cleared, so the second attempt fails as well and its files can be looked at.
  ASSERT_FALSE(composer->successAlert());
  const auto secondTry = uploadFiles();
  EXPECT_EQ(secondTry.size(), 4u);
  // Four files again and no name in common: the second set replaced the first instead of adding to
  // it or reusing it.
  for (const auto& name : firstTry)
    EXPECT_EQ(std::count(secondTry.begin(), secondTry.end(), name), 0) << name;

  // Closed without publishing: nothing is left behind.
  navigation->popToRootViewControllerAnimated(false);
  // The pop drops the navigation's reference and this drops the fixture's. Both must go before the
  // composer can be destroyed and its files removed.
  composer.reset();
  rt::RunLoop::main().drain();
  EXPECT_EQ(uploadFiles(), std::vector<std::string>{});
}

TEST_F(ClassCircleComposerTest, AForwardSendsTheTextAsTypedWithTheSourcePost) {
  const rt::Json source = classmatePost("运动会", 1700000000000);
  open([&](ClassCircleComposerInputs& inputs) {
    inputs.forwardModel = SVCZTalkModel::createWithDictionary(source);
    inputs.hiddenBtnSelect = true;
  });
  // With hiddenBtnSelect the checkbox is not created at all, so code that uses it must allow for
  // null.
  EXPECT_EQ(composer->btnSelect(), nullptr);
  EXPECT_TRUE(composer->tableView()->isHidden());
  EXPECT_TRUE(composer->btnRecord()->isHidden());
  EXPECT_EQ(composer->bgTextView()->text(), "转自" + classmate.realName + "...");
  ASSERT_NO_FATAL_FAILURE(sendAndWait());
  ASSERT_TRUE(composer->successAlert());
  const auto seen = routes->posts(classmate.userId);
  ASSERT_FALSE(seen.empty());
  // Both ids are turned into strings first, so a number on one side and a string on the other
  // still compare equal.
  EXPECT_EQ(rt::stringValue(seen.front()["origintid"]), rt::stringValue(source["Id"]));
  // The "转自" line is only a hint in the background text view; it is not sent, and the forward's
  // own text stays empty.
  EXPECT_EQ(seen.front()["txt"], "");
}

TEST_F(ClassCircleComposerTest, TypedTextStopsAt1000Utf16Units) {
  open([](ClassCircleComposerInputs& inputs) { inputs.text = "#春游#"; });
  EXPECT_EQ(composer->frontTextView()->text(), "#春游#");
  EXPECT_TRUE(composer->bgTextView()->isHidden());
  // The text is set to exactly the limit, so the single typed character is the one that would make
  // 1001.
  composer->frontTextView()->setText(std::string(1000, 'a'));
  ASSERT_TRUE(composer->frontTextView()->typeText("b"));
  rt::RunLoop::main().drain();
  // The limit counts UTF-16 units, not the bytes of the std::string: 春 is three bytes but one
  // unit. For this ASCII text the two happen to agree.
  EXPECT_EQ(rt::utf16Length(composer->frontTextView()->text()), 1000u);
  EXPECT_EQ(notes(), std::vector<std::string>{"输入文本过长"});
}

}  // namespace
