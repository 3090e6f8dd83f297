/*
 * Shows the about page once for each of three roles and checks its version text, rounded picture
 * and way back; role 2 has a picture of its own.
 */
#include "english/screens/guide/SVKEAboutVC.h"

#include "english/session/SVKECSXYY.h"
#include "platform/ui/graphics/Image.h"
#include "tests/english/screens/EnglishScreenTest.h"

namespace {

using english_screen_test::EnglishScreenTest;

TEST_F(EnglishScreenTest, TheAboutPageShowsTheFixedVersionAndTheTeachersPictureForRoleTwo) {
  struct Case {
    int role;
    const char* picture;
  };
  for (const Case& c : {Case{1, "KEmenu-cover"}, Case{2, "KEiPhone_about"}, Case{5, "KEmenu-cover"}}) {
    SVKECSXYY::shareSingleton()->role = c.role;
    auto about = show(ui::ViewController::make<SVKEAboutVC>());
    EXPECT_EQ(about->versionLabel()->text(), "v2.0") << c.role;
    EXPECT_EQ(about->imageView()->image(), ui::Image::named(c.picture)) << c.role;
    EXPECT_EQ(about->imageView()->layer().cornerRadius(), 10) << c.role;
    EXPECT_TRUE(about->imageView()->clipsToBounds());
    about->goBack();
    // Whatever goBack() left on the main queue has to run before the top screen is read.
    rt::RunLoop::main().drain();
    EXPECT_NE(topScreen(), about) << c.role;
  }
}

}  // namespace
