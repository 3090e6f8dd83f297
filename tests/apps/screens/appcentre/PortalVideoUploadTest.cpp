// The portal's video upload: a video picked and converted by the picker
// stand-in, then the sign-in, the multipart upload with its progress and the
// portal's record on the stand-in's video host; failures at each step keep
// the inputs for another try; one run at a time, cancelled by the back
// button.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apps/appcentre/PortalVideoHosts.h"
#include "apps/appcentre/WebAppHosts.h"
#include "apps/screens/appcentre/SVMDMovieSelectViewController.h"
#include "apps/screens/appcentre/SVMDRecordMovieViewController.h"
#include "platform/camera/VideoLibrary.h"
#include "platform/runtime/app/Home.h"
#include "platform/ui/modal/ActionSheet.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/routes/FriendZoneRoutes.h"
#include "tools/backend/http/routes/PortalVideoRoutes.h"

namespace {

constexpr const char* kSignInPath = "/service/api/";
constexpr const char* kUploadPath = "/api/upload";
constexpr const char* kRecordPath = "/api/mobileapi/AddVideoInfo";

class PortalVideoUploadTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    routes = backend::PortalVideoRoutes::install(*server);
    // The portal and its video host on the stand-in's web host.
    const std::string web = server->endpoints().webBaseURL();
    WebAppHosts::configure({web, web, web});
    PortalVideoHosts::configure({web, web, "http://127.0.0.1:8088/video/update", PortalVideoHosts::kDefaultAccessId,
                                 PortalVideoHosts::kDefaultSidSuffix});
    screen = show(ui::ViewController::make<SVMDMovieSelectViewController>());
  }
  void TearDown() override {
    PortalVideoHosts::reset();
    WebAppHosts::reset();
    ScreenTest::TearDown();
  }
  bool tapSheetButton(const std::string& title) {
    auto sheets = ui::ActionSheet::visibleSheets();
    return !sheets.empty() && sheets.back()->tapButtonWithTitle(title);
  }
  // Picks (from the album) a video of that length, converted by the picker.
  void addVideo(double seconds) {
    const auto source = rt::Home::shared().tmp() / "picked.mp4";
    ASSERT_TRUE(camera::VideoLibrary::writeVideo(source, seconds, 1280, 720).ok());
    camera::VideoLibrary::shared().scriptPick(source);
    touch->tapView(screen->btnAdd());
    ASSERT_TRUE(tapSheetButton("本地上传"));
    rt::RunLoop::main().drain();
    ASSERT_TRUE(pumpUntil([&] { return screen->btnUpload()->isEnabled(); }));
    rt::RunLoop::main().drain();
  }
  std::shared_ptr<ui::AlertView> pumpUntilAlert() {
    (void)pumpUntil([&] { return !ui::AlertView::visibleAlerts().empty(); });
    auto alerts = ui::AlertView::visibleAlerts();
    return alerts.empty() ? nullptr : alerts.back();
  }

  std::shared_ptr<backend::PortalVideoRoutes> routes;
  std::shared_ptr<SVMDMovieSelectViewController> screen;
};

// The main road: a video longer than a minute goes up as its first 60
// seconds at 640 x 480 and is recorded with its name, the first category, the
// empty description's stand-in text and its owner.
TEST_F(PortalVideoUploadTest, APickedVideoIsConvertedUploadedAndRecorded) {
  EXPECT_EQ(screen->title(), "添加视频");
  EXPECT_FALSE(screen->btnUpload()->isEnabled());
  addVideo(75);
  EXPECT_FALSE(navigation->presentedViewController()) << "the picker dismissed itself";
  EXPECT_EQ(screen->moviePath(), (rt::Home::shared().tmp() / "tmp_upload.mp4").string());
  const auto converted = camera::VideoLibrary::readVideo(screen->moviePath());
  ASSERT_TRUE(converted);
  EXPECT_DOUBLE_EQ(converted->durationSeconds, 60);
  EXPECT_EQ(converted->width, 640);
  EXPECT_EQ(converted->height, 480);

  screen->textFailed()->typeText("我的视频");
  touch->tapView(screen->btnUpload());
  auto alert = pumpUntilAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "上传成功");
  EXPECT_TRUE(screen->viewWaiting()->isHidden());
  EXPECT_EQ(screen->labelProcess()->text(), "100%");

  ASSERT_EQ(routes->uploads().size(), 1u);
  const auto uploaded = routes->uploads().front();
  EXPECT_DOUBLE_EQ(uploaded.durationSeconds, 60);
  EXPECT_EQ(uploaded.size, std::filesystem::file_size(screen->moviePath()));
  EXPECT_EQ(uploaded.callback, PortalVideoHosts::current().callbackURL);
  ASSERT_EQ(routes->recordedVideos().size(), 1u);
  const auto record = server->log().entriesFor(kRecordPath).front();
  // The stand-in's multipart reader sorts the parts; the order sent is the form's.
  std::vector<std::string> keys;
  for (const auto& field : PortalVideoUpload::videoInfoFields({}, rt::Json::object())) keys.push_back(field.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"coverUrl", "videoUrl", "duration", "size", "userId", "userName",
                                            "videoName", "categoryId", "sourceId", "videoIntro"}));
  EXPECT_EQ(record.formValue("videoName"), "我的视频");
  EXPECT_EQ(record.formValue("categoryId"), "1");
  EXPECT_EQ(record.formValue("videoIntro"), "视频分享");
  EXPECT_EQ(record.formValue("userId"), std::to_string(pupil.userId));
  EXPECT_EQ(record.formValue("sourceId"), uploaded.id);
  EXPECT_EQ(record.formValue("duration"), "60");
}

// A chosen category and a description travel as chosen; the description
// hides its placeholder.
TEST_F(PortalVideoUploadTest, TheChosenCategoryAndDescriptionAreRecorded) {
  addVideo(5);
  touch->tapView(screen->categoryRow());
  ASSERT_TRUE(tapSheetButton("助人"));
  rt::RunLoop::main().drain();
  EXPECT_EQ(screen->labelSubTitle()->text(), "助人");
  EXPECT_EQ(screen->videoType(), 3);
  EXPECT_FALSE(screen->bgTextView()->isHidden());
  screen->textView()->typeText("学雷锋");
  EXPECT_TRUE(screen->bgTextView()->isHidden());
  screen->textView()->deleteBackward();
  screen->textView()->deleteBackward();
  screen->textView()->deleteBackward();
  EXPECT_FALSE(screen->bgTextView()->isHidden());
  screen->textView()->typeText("帮助同学");
  touch->tapView(screen->btnUpload());
  ASSERT_TRUE(pumpUntilAlert());
  const auto record = server->log().entriesFor(kRecordPath).front();
  EXPECT_EQ(record.formValue("categoryId"), "3");
  EXPECT_EQ(record.formValue("videoIntro"), "帮助同学");
  EXPECT_DOUBLE_EQ(routes->uploads().front().durationSeconds, 5);
}

// With the share option on, the recorded video goes into the friend zone as
// a link with the video's name and cover.
TEST_F(PortalVideoUploadTest, TheShareOptionPostsTheVideoAsALinkToTheFriendZone) {
  backend::FriendZoneRoutes::install(*server);
  addVideo(4);
  screen->textFailed()->typeText("春游");
  touch->tapView(screen->btnFriend());
  EXPECT_TRUE(screen->btnFriend()->isSelected());
  touch->tapView(screen->btnUpload());
  ASSERT_TRUE(pumpUntilAlert());
  ASSERT_TRUE(pumpUntil([&] { return !server->log().entriesFor("/friendscircle/sendmsg").empty(); }));
  const auto post = server->log().entriesFor("/friendscircle/sendmsg").front();
  EXPECT_EQ(post.param("resourceType"), "4");
  EXPECT_EQ(post.param("resourceTitle"), "春游");
  const auto uploaded = routes->uploads().front();
  EXPECT_EQ(post.param("resourceUrl"), server->endpoints().webBaseURL() + "/videos/" + uploaded.id + ".mp4");
  EXPECT_EQ(post.param("thumbnail"), server->endpoints().webBaseURL() + "/videos/" + uploaded.id + ".png");
}

// Each step's failure says "发送失败", hides the waiting overlay and keeps
// the video and inputs, so that another press goes through.
TEST_F(PortalVideoUploadTest, AFailureAtAnyStepKeepsTheInputsForAnotherTry) {
  addVideo(3);
  screen->textFailed()->typeText("重试");
  struct Case {
    const char* step;
    std::function<void()> breakIt;
  };
  const Case cases[] = {
      {"sign-in unreachable", [&] { server->faults().inject(backend::HttpFault::ResetConnection, kSignInPath, 1); }},
      {"wrong access id", [&] {
         auto wrong = PortalVideoHosts::current();
         wrong.accessId = "WRONG";
         PortalVideoHosts::configure(wrong);
       }},
      {"wrong signing suffix", [&] {
         auto wrong = PortalVideoHosts::current();
         wrong.sidSuffix = "other";
         PortalVideoHosts::configure(wrong);
       }},
      {"upload broken off", [&] { server->faults().inject(backend::HttpFault::Status500, kUploadPath, 1); }},
      {"record refused", [&] { server->faults().inject(backend::HttpFault::MalformedJson, kRecordPath, 1); }},
  };
  const auto hosts = PortalVideoHosts::current();
  size_t successes = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    c.breakIt();
    touch->tapView(screen->btnUpload());
    auto alert = pumpUntilAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "发送失败");
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"OK"});
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(screen->viewWaiting()->isHidden());
    EXPECT_FALSE(screen->upload()->isRunning());
    EXPECT_EQ(routes->recordedVideos().size(), successes);
    EXPECT_EQ(screen->textFailed()->text(), "重试");
    EXPECT_TRUE(screen->btnUpload()->isEnabled());

    PortalVideoHosts::configure(hosts);
    touch->tapView(screen->btnUpload());
    alert = pumpUntilAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "上传成功");
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(routes->recordedVideos().size(), ++successes);
  }
}

// A second press while a run is on starts nothing; the back button cancels
// the sign-in still waiting, so nothing is uploaded and nothing is said.
TEST_F(PortalVideoUploadTest, OneRunAtATimeAndBackCancelsTheSignIn) {
  addVideo(3);
  server->faults().inject(backend::HttpFault::Delay, kSignInPath, 1, std::chrono::seconds(30));
  touch->tapView(screen->btnUpload());
  touch->tapView(screen->btnUpload());
  ASSERT_TRUE(pumpUntil([&] { return server->faults().applied() == 1; }));
  EXPECT_TRUE(screen->upload()->isRunning());
  screen->back();
  EXPECT_FALSE(screen->upload()->isRunning());
  server->faults().clear();
  ASSERT_TRUE(pumpUntil([&] { return net::HttpRequest::inFlightCount() == 0; }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(server->log().entriesFor(kSignInPath).size(), 1u);
  EXPECT_TRUE(routes->uploads().empty());
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

// The picker: no camera presents nothing; a failed conversion or a cancelled
// pick leaves the screen as it was.
TEST_F(PortalVideoUploadTest, APickerThatGivesNoVideoLeavesTheScreenAsItWas) {
  camera::VideoLibrary::shared().setCameraAvailable(false);
  touch->tapView(screen->btnAdd());
  ASSERT_TRUE(tapSheetButton("拍摄视频"));
  rt::RunLoop::main().drain();
  EXPECT_FALSE(navigation->presentedViewController());
  EXPECT_EQ(camera::VideoLibrary::shared().pickerShownCount(), 0);

  for (const bool exportFails : {true, false}) {
    SCOPED_TRACE(exportFails);
    if (exportFails) {
      camera::VideoLibrary::shared().setExportFails(true);
    } else {
      camera::VideoLibrary::shared().scriptCancel();
    }
    touch->tapView(screen->btnAdd());
    ASSERT_TRUE(tapSheetButton("本地上传"));
    rt::RunLoop::main().drain();
    ASSERT_TRUE(pumpUntil([&] { return !navigation->presentedViewController(); }));
    EXPECT_FALSE(screen->btnUpload()->isEnabled());
    EXPECT_TRUE(screen->moviePath().empty());
  }
}

TEST_F(PortalVideoUploadTest, TheProgressShowsWholePercentsRoundedDown) {
  struct Case {
    double progress;
    const char* shown;
  };
  for (const Case c : {Case{0, "0%"}, Case{0.0049, "0%"}, Case{0.999, "99%"}, Case{1, "100%"}}) {
    screen->setProgress(c.progress);
    EXPECT_EQ(screen->labelProcess()->text(), c.shown) << c.progress;
  }
}

}  // namespace
