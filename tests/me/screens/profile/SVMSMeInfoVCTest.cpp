/*
 * Drives the profile editor against the test server and checks what each edit leaves behind in the
 * shown row, the server's request log and the stored user record. A test shows the editor, taps a
 * row to reach a popup, a sheet or a pushed screen, answers it and then runs the main loop until
 * the reply has been handled. Name and sex go through the popup, the avatar through the camera or
 * the album, and the signature through a screen of its own. The text formatting and the square
 * crop are static functions, so they are checked directly with tables of inputs.
 */
#include "me/screens/profile/SVMSMeInfoVC.h"

#include <gtest/gtest.h>

#include "common/navigation/PersonSignInputs.h"
#include "drawing/screens/DrawingScreens.h"
#include "drawing/screens/camera/CameraViewController.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/session/UserSession.h"
#include "me/manager/MeManager.h"
#include "me/views/SVMSModifyView.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Button.h"
#include "relations/screens/detail/DetailScreens.h"
#include "relations/screens/groups/SVURPersonSignViewController.h"
#include "request/session/SVUserController.h"
#include "tests/support/ScreenTest.h"

namespace {

class SVMSMeInfoVCTest : public screen_test::ScreenTest {
 protected:
  // Takes the section before the row, the reverse of indexPathForRow, so (0, 1) is the second row
  // of the first section. The "<no cell>" text keeps a missing cell from passing as an empty
  // value, which matters where a test expects an empty row.
  std::string valueAt(const std::shared_ptr<SVMSMeInfoVC>& editor, int section, int row) {
    auto cell = editor->mainTableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, section));
    return cell ? cell->detailTextLabel()->text() : "<no cell>";
  }
  // Replies are handled on the main loop, so waiting has to run it rather than sleep. The result
  // is false when the condition still fails after five seconds, so callers must check it.
  bool settle(const std::function<bool()>& done) {
    return rt::RunLoop::main().runUntil(done, std::chrono::seconds(5));
  }
  // Taps the avatar row and answers its sheet.
  void chooseAvatarSource(const std::shared_ptr<SVMSMeInfoVC>& editor, const std::string& choice) {
    // A failed ASSERT leaves only this helper, not the test that called it. That is why callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(editor->mainTableView()->tapRow(ui::IndexPath::indexPathForRow(0, 0)));
    auto sheets = ui::ActionSheet::visibleSheets();
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_TRUE(sheets.front()->tapButtonWithTitle(choice));
    // Work queued by the sheet's answer runs here, so a caller can look at the presented screen
    // straight away.
    rt::RunLoop::main().drain();
  }
};

TEST(SVMSMeInfoVCTexts, SexBirthdayAndTheirMissingValues) {
  struct SexCase {
    rt::Json value;
    const char* shown;
  };
  // Text and number forms read alike: "1" and 1 both give 男. An empty value is shown like "0", as
  // 女, while 2 and -1 give 未知.
  for (const auto& c : std::vector<SexCase>{{"1", "男"}, {1, "男"}, {"0", "女"}, {"", "女"}, {"2", "未知"}, {-1, "未知"}}) {
    EXPECT_EQ(SVMSMeInfoVC::sexText(c.value), c.shown) << c.value.dump();
  }
  struct BirthdayCase {
    rt::Json value;
    const char* shown;
  };
  const std::vector<BirthdayCase> birthdays{
      {"1262347200", "2010-01-01"},  // noon UTC, the same day in the device's zone
      {1262347200, "2010-01-01"},
      {nullptr, ""},                 // no birthday shows nothing, not 1970-01-01
      {"", ""},
      {"0", ""},
      {"soon", ""},
  };
  // Zero and text that is no number count as missing too, so they end up like null and the empty
  // string.
  for (const auto& c : birthdays) EXPECT_EQ(SVMSMeInfoVC::birthdayText(c.value), c.shown) << c.value.dump();
}

TEST_F(SVMSMeInfoVCTest, ANameChangedInThePopupReachesTheServerAndComesBackIntoTheRow) {
  auto row = SVUserController::SObject()->returnUserInfo();
  // These two values must be in the store before the edit, because the profile fetched afterwards
  // is written over this record. If saving replaced the record whole, the false flag and
  // 1700000123 would be lost.
  row->shakeAlarm = false;
  row->next_time = 1700000123;
  ASSERT_TRUE(SVUserController::SObject()->insertUserInfo(row));

  auto editor = show(ui::ViewController::make<SVMSMeInfoVC>());
  const std::string before = valueAt(editor, 0, 1);
  EXPECT_EQ(before, rt::stringValue(*row->realName));
  // This is the row that valueAt reads as (0, 1); only the order of the two numbers differs.
  ASSERT_TRUE(editor->mainTableView()->tapRow(ui::IndexPath::indexPathForRow(1, 0)));
  auto popup = editor->modifyView();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->type(), SVMSModifyView::kTypeName);
  EXPECT_EQ(popup->textField()->text(), before);
  popup->textField()->setText("王大明");
  ASSERT_TRUE(popup->okButton()->tap());

  // The row stands for the whole round trip. The log and the store are read right after it with no
  // further wait, so both must be up to date by the time the new name shows.
  ASSERT_TRUE(settle([&] { return valueAt(editor, 0, 1) == "王大明"; }));
  EXPECT_EQ(server->log().entriesFor("/v2/user/set_info").size(), 1u);
  auto stored = SVUserController::SObject()->returnUserInfo();
  EXPECT_EQ(rt::stringValue(*stored->realName), "王大明");
  EXPECT_FALSE(stored->shakeAlarm) << "the reminder flags survive the fetched record";
  EXPECT_EQ(stored->next_time, 1700000123);
  // The panel may still be closing when the row changes, so the queued work is run before looking
  // for it.
  rt::RunLoop::main().drain();
  EXPECT_FALSE(editor->progress()) << "the waiting panel went";
}

TEST_F(SVMSMeInfoVCTest, ARefusedChangeSaysSoAndKeepsTheShownValue) {
  // Has to be in place before OK is tapped. The count of 1 limits the 500 answer to a single
  // request.
  server->faults().inject(backend::HttpFault::Status500, "/v2/user/set_info", 1);
  auto editor = show(ui::ViewController::make<SVMSMeInfoVC>());
  ASSERT_TRUE(editor->mainTableView()->tapRow(ui::IndexPath::indexPathForRow(0, 1)));
  auto popup = editor->modifyView();
  ASSERT_TRUE(popup && popup->type() == SVMSModifyView::kTypeSex);
  ASSERT_TRUE(popup->boyBtn()->tap());
  // Read after the choice in the popup but before OK, so a change in the row at the end could only
  // come from the refused request.
  const std::string shown = valueAt(editor, 1, 0);
  ASSERT_TRUE(popup->okButton()->tap());
  ASSERT_TRUE(settle([] { return !ui::AlertView::visibleAlerts().empty(); }));
  auto alert = ui::AlertView::visibleAlerts().front();
  EXPECT_EQ(alert->title(), "温馨提示");
  EXPECT_EQ(alert->message(), "更改用户信息失败，请重新修改");
  EXPECT_EQ(valueAt(editor, 1, 0), shown);
}

TEST_F(SVMSMeInfoVCTest, ThePhotoTakenWithTheCameraIsCroppedSquareAndBecomesTheAvatar) {
  // The class registry is shared by the whole process, so another test may have registered these
  // screens already. Without them the editor has no camera screen to present.
  if (!rt::ClassRegistry::shared().isRegistered(CameraScreenInputs::kClassName)) installDrawingScreens();
  auto editor = show(ui::ViewController::make<SVMSMeInfoVC>());
  ASSERT_NO_FATAL_FAILURE(chooseAvatarSource(editor, "拍照"));
  auto camera = std::dynamic_pointer_cast<CameraViewController>(editor->presentedViewController());
  ASSERT_TRUE(camera) << "the camera screen is presented";
  ui::GraphicsContext frame({640, 480}, 1, true);
  // The session needs a frame before the button is tapped, or there would be no picture to take.
  // The drain below delivers it.
  camera->camaraManager()->session()->captureFrame(frame.makeImage());
  rt::RunLoop::main().drain();
  ASSERT_TRUE(camera->bottomView()->takePhotoBtn()->tap());
  // The log entry shows only that the upload reached the server. The panel going away shows that
  // the editor has dealt with the reply, so both are needed before the record is read.
  ASSERT_TRUE(settle([&] { return server->log().entriesFor("/uploadheadimage").size() == 1 && !editor->progress(); }));
  EXPECT_FALSE(editor->presentedViewController()) << "the camera went";
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  const std::string avatar = rt::stringValue(*SVUserController::SObject()->returnUserInfo()->avatar);
  EXPECT_TRUE(avatar.ends_with("_50x50.png")) << avatar;

  // What the camera hands over is cropped to its middle square first.
  const struct {
    ui::Size taken;
    ui::Size cropped;
  } crops[] = {{{640, 480}, {480, 480}}, {{200, 300}, {200, 200}}, {{120, 120}, {120, 120}}};
  // The side of the square is the shorter edge: 640x480 gives 480x480, 200x300 gives 200x200, and
  // a picture that is already square keeps its size.
  for (const auto& c : crops)
    EXPECT_EQ(SVMSMeInfoVC::squareCropped(ui::Image::imageWithColor(ui::Color::red(), c.taken))->size(), c.cropped);
}

TEST_F(SVMSMeInfoVCTest, AWidePhotoFromTheAlbumBecomesASquareAvatarNotASqueezedOne) {
  // Blue in the middle square, red strips at the sides: cropped, the avatar
  // is blue to its edges; squeezed, its sides turn red.
  ui::GraphicsContext drawing({640, 480}, 1, true);
  drawing.setFillColor(ui::Color::red());
  drawing.fillRect({0, 0, 640, 480});
  drawing.setFillColor(ui::Color::blue());
  // The strips are (640 - 480) / 2 = 80 wide, so blue runs from x 80 to 560 and fills the middle
  // square exactly.
  drawing.fillRect({80, 0, 480, 480});
  const auto file = rt::Home::shared().tmp() / "wide-photo.png";
  ASSERT_TRUE(drawing.makeImage()->writePng(file.string()).ok());
  // Must come before the album is chosen, as it decides which file the next pick returns.
  camera::PhotoLibrary::shared().scriptPick(file);

  auto editor = show(ui::ViewController::make<SVMSMeInfoVC>());
  ASSERT_NO_FATAL_FAILURE(chooseAvatarSource(editor, "从相册中选择"));
  ASSERT_TRUE(settle([&] { return server->log().entriesFor("/uploadheadimage").size() == 1 && !editor->progress(); }));
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  const std::string avatar = rt::stringValue(*SVUserController::SObject()->returnUserInfo()->avatar);
  EXPECT_TRUE(avatar.ends_with("_50x50.png")) << avatar;

  const std::string me = UserSession::currentUserId().value_or("");
  // The editor also keeps the avatar on disk, named after the user's id. Its pixels can show how
  // the picture was cut, which the address stored in the record cannot.
  auto kept = ui::Image::imageWithContentsOfFile(*SVUserController::SObject()->userImagesDic() + "/" + me + "Avatar.jpg");
  ASSERT_TRUE(kept.ok());
  ASSERT_EQ(kept.value()->size(), (ui::Size{50, 50}));
  // Squeezed from 640 to 50 columns, each red strip would be 80 * 50 / 640, about 6 columns wide,
  // and would cover x 1 and x 48. The limits of 200 and 60 leave room for small colour shifts from
  // scaling and saving.
  for (int x : {1, 25, 48}) {
    const auto pixel = kept.value()->pixelAt(x, 25);
    EXPECT_GT(pixel.b, 200) << "x " << x;
    EXPECT_LT(pixel.r, 60) << "x " << x;
  }
}

TEST_F(SVMSMeInfoVCTest, WithoutACameraTakingAPhotoDoesNothing) {
  if (!rt::ClassRegistry::shared().isRegistered(CameraScreenInputs::kClassName)) installDrawingScreens();
  camera::CaptureSession::setCameraAvailable(false);
  auto editor = show(ui::ViewController::make<SVMSMeInfoVC>());
  ASSERT_NO_FATAL_FAILURE(chooseAvatarSource(editor, "拍照"));
  // The setting is static, so it would otherwise carry over into later tests that take a photo.
  camera::CaptureSession::setCameraAvailable(true);
  EXPECT_FALSE(editor->presentedViewController());
  EXPECT_FALSE(editor->progress());
  EXPECT_TRUE(server->log().entriesFor("/uploadheadimage").empty());
}

TEST_F(SVMSMeInfoVCTest, TheSignatureIsEditedOnItsOwnScreenAndSentAsTypedEvenEmpty) {
  if (!rt::ClassRegistry::shared().isRegistered(PersonSignInputs::kScreen.className())) registerDetailScreens();
  auto editor = show(ui::ViewController::make<SVMSMeInfoVC>());
  // The empty text comes second, so it has to clear a signature that the first round has just
  // stored. An editor that skipped empty input would fail there.
  for (const std::string typed : {"好好学习，天天向上", ""}) {
    SCOPED_TRACE(typed);
    // The log still holds the first round's request, so each round compares with its own starting
    // count.
    const std::size_t sent = server->log().entriesFor("/v2/user/set_info").size();
    ASSERT_TRUE(editor->mainTableView()->tapRow(ui::IndexPath::indexPathForRow(3, 1)));
    auto sign = std::dynamic_pointer_cast<SVURPersonSignViewController>(topScreen());
    ASSERT_TRUE(sign) << "the signature has a screen of its own";
    EXPECT_EQ(editor->modifyView(), nullptr) << "no popup for the signature";
    EXPECT_EQ(sign->centerTitle(), "个性签名");
    EXPECT_EQ(sign->maxLength(), 60);
    EXPECT_EQ(sign->type(), PersonSignInputs::kTypePersonalSignature);
    EXPECT_EQ(sign->textView()->text(), valueAt(editor, 1, 3)) << "it opens on the shown signature";
    sign->textView()->setText(typed);
    ASSERT_TRUE(sign->navigationItem()->rightBarButtonItem()->tap());
    // The signature screen must have closed and the save must be over before the row is read. The
    // row gets a wait of its own, since its reload may come a little later.
    ASSERT_TRUE(settle([&] { return topScreen() == editor && !editor->progress(); }));
    ASSERT_TRUE(settle([&] { return valueAt(editor, 1, 3) == typed; }));
    const auto entries = server->log().entriesFor("/v2/user/set_info");
    ASSERT_EQ(entries.size(), sent + 1);
    EXPECT_EQ(rt::stringValue(*SVUserController::SObject()->returnUserInfo()->myselfIntroduce), typed);
  }
}

}  // namespace
