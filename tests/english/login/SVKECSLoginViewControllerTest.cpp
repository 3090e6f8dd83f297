/*
 * Runs the login screen through its sign-in paths against a test server: empty form, password
 * lookup, saved user, and a choice between accounts of the same name. A sign-in by name first asks
 * the lookup path, while one with a known selectUserId goes straight to the token request. The
 * tests tell the two apart by counting requests in the server's log. The overlay, the strip and
 * the alerts are found through their tags or the topmost alert, and the run loop is pumped until
 * the asynchronous steps have finished.
 */
#include "english/screens/login/SVKECSLoginViewController.h"

#include <memory>
#include <string>

#include "english/login/EnglishLogin.h"
#include "english/login/EnglishSavedUsers.h"
#include "english/screens/login/SVKECSTipsView.h"
#include "english/session/SVKECSXYY.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/AlertView.h"
#include "tests/english/screens/EnglishScreenTest.h"
#include "tools/backend/http/routes/EnglishAccountRoutes.h"

namespace {

using english::EnglishLogin;
using Screen = SVKECSLoginViewController;

class SVKECSLoginViewControllerTest : public english_screen_test::EnglishScreenTest {
 protected:
  void SetUp() override {
    EnglishScreenTest::SetUp();
    backend::EnglishAccountRoutes::install(*server, routes);
  }
  std::shared_ptr<Screen> open() { return show(ui::ViewController::make<Screen>()); }
  static rt::Json school(int id) { return {{"schoolId", id}, {"schoolName", "实验小学"}}; }
  // Taps the first button of the top alert and returns its message, or an empty string when no
  // alert is showing. The message is copied before the tap, and the drain lets the dismissal
  // finish, so that a later check for an alert does not find this one.
  std::string dismissAlert() {
    auto alert = ui::AlertView::topVisibleAlert();
    if (!alert) return "";
    const std::string message = alert->message();
    alert->tapButtonAtIndex(0);
    rt::RunLoop::main().drain();
    return message;
  }
  // Waits until the sign-in has ended: a screen pushed over the login or an alert.
  void waitForTheEnd(const std::shared_ptr<Screen>& login) {
    // Either outcome ends the wait, so a failed sign-in does not run into the timeout; the caller
    // then checks which of the two it was.
    ASSERT_TRUE(pumpUntil([&] { return topScreen() != login || ui::AlertView::topVisibleAlert() != nullptr; }));
  }
  std::size_t sent(const char* path) { return server->log().entriesFor(path).size(); }
};

TEST_F(SVKECSLoginViewControllerTest, AnEmptyFormAlertsAndSendsNothing) {
  auto login = open();
  EXPECT_TRUE(login->listButton()->isHidden()) << "no user is saved";
  EXPECT_EQ(login->schoolLabel()->text(), "请选择学校");
  // Name and password are filled in here, so the missing school alone must raise the alert.
  // Afterwards the school is set and the password emptied, which has to give the same message.
  login->nameField()->setText("韩梅梅");
  login->passWordsField()->setText("pupil-pass");
  login->loginButton()->tap();
  EXPECT_EQ(dismissAlert(), Screen::kEmptyForm) << "no school chosen";
  login->chooseSchool(school(77));
  login->passWordsField()->setText("");
  login->loginButton()->tap();
  EXPECT_EQ(dismissAlert(), Screen::kEmptyForm);
  // The form is checked before anything is sent, so neither a lookup nor the overlay may appear.
  EXPECT_EQ(sent(EnglishLogin::kLookupPath), 0u);
  EXPECT_EQ(login->view()->viewWithTag(Screen::kTipsViewTag), nullptr);
}

TEST_F(SVKECSLoginViewControllerTest, APupilSignsInBehindTheOverlayAndLandsInTheStudentContainer) {
  auto login = open();
  login->chooseSchool(school(77));
  login->nameField()->setText(modulePupil.userName);
  login->passWordsField()->setText(modulePupil.password);
  login->loginButton()->tap();
  // The overlay is looked for right after the tap, without pumping the loop, so it must be added
  // within the tap itself.
  auto overlay = std::dynamic_pointer_cast<SVKECSTipsView>(login->view()->viewWithTag(Screen::kTipsViewTag));
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->tipLabel()->text(), "亲，正在登录请稍候");
  waitForTheEnd(login);
  // The streamed part of a gtest expectation is evaluated on failure only, so dismissAlert() adds
  // the alert's text to the report and does nothing when the check passes.
  EXPECT_EQ(topClass(), "SVKESMainVC") << dismissAlert();
  EXPECT_EQ(login->view()->viewWithTag(Screen::kTipsViewTag), nullptr);
  EXPECT_EQ(sent(EnglishLogin::kLookupPath), 1u);
  EXPECT_EQ(SVKECSXYY::shareSingleton()->access_token, modulePupil.accessToken);
  EXPECT_EQ(login->avatarPath, "/userPic/9001.png");
  ASSERT_NE(login->avatarView()->image(), nullptr);
  EXPECT_EQ(EnglishSavedUsers::list()[0]["selectUserId"], "9001");

  // A wrong password: the overlay goes and the lookup's message shows.
  navigation->popToViewController(login, false);
  rt::RunLoop::main().drain();
  // The first sign-in left an account id behind. With an id the lookup is skipped, so it is
  // cleared to make the wrong password reach the lookup, whose message is expected below.
  login->selectUserId.clear();
  login->passWordsField()->setText("wrong");
  login->loginButton()->tap();
  ASSERT_TRUE(pumpUntil([] { return ui::AlertView::topVisibleAlert() != nullptr; }));
  EXPECT_EQ(dismissAlert(), EnglishLogin::kWrongPassword);
  EXPECT_EQ(login->view()->viewWithTag(Screen::kTipsViewTag), nullptr);
}

TEST_F(SVKECSLoginViewControllerTest, TheSavedUserFillsTheFormAndSignsInAgainWithoutALookup) {
  // The user is saved before the screen opens, because the form is filled while it is being shown.
  // The short openid and token are mere fillers: the sign-in requests a token again.
  ASSERT_TRUE(EnglishSavedUsers::save({{"selectUserId", "9002"}, {"schoolDic", school(77)}, {"openid", "o"},
                                       {"access_token", "t"}, {"avatarPath", "/userPic/9002.png"},
                                       {"userName", moduleTeacher.userName}, {"passWords", moduleTeacher.password},
                                       {"pointNum", 12}, {"role", 2}}));
  auto login = open();
  EXPECT_FALSE(login->listButton()->isHidden());
  EXPECT_EQ(login->nameField()->text(), moduleTeacher.userName);
  EXPECT_EQ(login->passWordsField()->text(), moduleTeacher.password);
  EXPECT_EQ(login->schoolLabel()->text(), "实验小学");
  EXPECT_EQ(login->selectUserId, "9002");
  EXPECT_EQ(login->role, 2);
  EXPECT_NE(login->avatarView()->image(), nullptr) << "the default picture when the file is missing";

  // The strip: one saved user sits near the middle.
  login->listButton()->tap();
  EXPECT_EQ(login->layout(), Screen::Layout::StripOpen);
  ASSERT_TRUE(login->stripRow());
  // The x position of 104 holds for a strip with a single saved user; more entries may place the
  // row elsewhere.
  EXPECT_EQ(login->stripRow()->frame().origin.x, 104);
  auto saved = std::dynamic_pointer_cast<ui::Button>(login->stripRow()->viewWithTag(Screen::kSavedUserTag));
  ASSERT_TRUE(saved);
  // Changing the name first shows that the tap on the saved user really fills the form again,
  // since the field already held the right name before.
  login->nameField()->setText("someone else");
  saved->tap();
  EXPECT_EQ(login->layout(), Screen::Layout::Rest);
  EXPECT_EQ(login->nameField()->text(), moduleTeacher.userName);

  login->loginButton()->tap();
  waitForTheEnd(login);
  EXPECT_EQ(topClass(), "SVKETMainVC") << dismissAlert();
  EXPECT_EQ(sent(EnglishLogin::kLookupPath), 0u);
  // The token request carries the account id as its username and not the name typed in the form,
  // which is why a known id makes the lookup unnecessary.
  EXPECT_EQ(server->log().entriesFor(EnglishLogin::kTokenPath).back().queryValue("username"), "9002");
}

TEST_F(SVKECSLoginViewControllerTest, EqualNamesOfferTheirIdsAndThePickedOneSignsIn) {
  // The three accounts share name, password and school and differ in id, so the lookup cannot
  // settle on one. Just the second has role 2, which lets the final screen confirm the pick.
  routes->addAccount({9301, "同名", "pw", 77, 1, "", ""});
  routes->addAccount({9302, "同名", "pw", 77, 2, "", ""});
  routes->addAccount({9303, "同名", "pw", 77, 1, "", ""});
  auto login = open();
  login->chooseSchool(school(77));
  login->nameField()->setText("同名");
  login->passWordsField()->setText("pw");
  login->loginButton()->tap();
  // Tag offset 2 belongs to the third item, so its presence means that the whole choice has been
  // built.
  ASSERT_TRUE(pumpUntil([&] { return login->strip() && login->strip()->viewWithTag(Screen::kPickerItemTag + 2); }));
  EXPECT_EQ(login->layout(), Screen::Layout::StripOpen);
  EXPECT_EQ(login->view()->viewWithTag(Screen::kTipsViewTag), nullptr);
  struct Place {
    long tag;
    double x, y;
  };
  // Items fill a column downwards before the next one starts: the first two lie at x 0 with y 20
  // and 50, and the third opens a new column at x 130, back at y 20.
  for (const Place& p : {Place{1000, 0, 20}, Place{1001, 0, 50}, Place{1002, 130, 20}}) {
    auto item = login->strip()->viewWithTag(p.tag);
    ASSERT_TRUE(item) << p.tag;
    EXPECT_EQ(item->frame().origin.x, p.x) << p.tag;
    EXPECT_EQ(item->frame().origin.y, p.y) << p.tag;
  }
  // Offset 1 is the second account, 9302. The tap marks it with the notice icon and also starts
  // the sign-in, with no further tap on the login button.
  auto second = std::dynamic_pointer_cast<ui::Button>(login->strip()->viewWithTag(Screen::kPickerItemTag + 1));
  second->tap();
  auto icon = std::dynamic_pointer_cast<ui::ImageView>(login->strip()->viewWithTag(Screen::kPickerIconTag + 1));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->image(), ui::Image::named("KEnotice"));
  waitForTheEnd(login);
  EXPECT_EQ(topClass(), "SVKETMainVC") << dismissAlert();
  EXPECT_EQ(login->selectUserId, "9302");
}

TEST_F(SVKECSLoginViewControllerTest, TheTwentyFirstCharacterIsRefusedAndANewNameForgetsTheAccount) {
  auto login = open();
  // An id is planted as if an account had been chosen, so that its removal by the new name can be
  // seen.
  login->selectUserId = "9001";
  auto name = login->nameField();
  ASSERT_TRUE(name->becomeFirstResponder());
  EXPECT_EQ(login->layout(), Screen::Layout::Editing);
  login->passWordsField()->setText("secret");
  // These are exactly 20 letters, a to t, the longest name accepted. The "u" typed next would be
  // the 21st: it raises the alert and leaves the text unchanged.
  name->typeText("abcdefghijklmnopqrst");
  EXPECT_EQ(login->passWordsField()->text(), "") << "a new name empties the password";
  name->typeText("u");
  EXPECT_EQ(dismissAlert(), Screen::kTooLong);
  EXPECT_EQ(name->text(), "abcdefghijklmnopqrst");
  // Deleting must still work at the limit. It leaves 19 letters, a to s, and that is the name the
  // screen holds once editing has ended.
  EXPECT_TRUE(name->deleteBackward());
  name->endEditing(true);
  EXPECT_EQ(login->selectUserId, "") << "another name is looked up again";
  EXPECT_EQ(login->userName, "abcdefghijklmnopqrs");
}

}  // namespace
