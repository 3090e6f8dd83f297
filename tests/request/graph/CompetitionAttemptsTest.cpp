/*
 * Checks how many attempts a user has left in a competition, and how the school details are read
 * back from the stored user settings. The attempts rest on two stored dictionaries, one per user
 * and competition and one per competition for the whole device. The tests act through
 * SVRequestHelper and then read the stored counts directly with own() and device(). The signed-in
 * user is whatever gUser holds at the moment of a call. Stored counts are not cleared here, so
 * each scenario takes its own competition number.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "request/graph/SVRequestHelper.h"

namespace {

// The installed provider reads this on each call, so an assignment switches the user at once;
// nullopt means nobody is signed in.
std::optional<std::string> gUser;

class CompetitionAttemptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gUser = "1001";
    CurrentUser::installProvider([] { return gUser; });
  }
  // The -1 keeps a record that was never written apart from one whose count has reached 0.
  static int own(long comp, const std::string& user) {
    return rt::UserDefaults::standard()
        .dictionaryForKey("ResidueCountOfCompetition_" + std::to_string(comp) + "_" + user)
        .value("count", -1);
  }
  static int device(long comp) {
    return rt::UserDefaults::standard()
        .dictionaryForKey("ResidueCountOfCompetitionTotalCount_" + std::to_string(comp))
        .value("count", -1);
  }
};

TEST_F(CompetitionAttemptsTest, EachUserHasFiveAttemptsAndTheDeviceThirtyForEveryone) {
  // Asking is enough to create both records, as the next checks show.
  EXPECT_EQ(SVRequestHelper::getResidueCountOfCompetition(7), 5);
  EXPECT_EQ(own(7, "1001"), 5);
  EXPECT_EQ(device(7), 30);
  EXPECT_GT(rt::UserDefaults::standard().dictionaryForKey("ResidueCountOfCompetition_7_1001").value("time", 0LL), 0);

  // Six users spend all theirs: the seventh has none left though it spent none.
  for (int user = 1; user <= 6; ++user) {
    gUser = std::to_string(user);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(SVRequestHelper::consumeAChangeOfCompetition(7)) << user << " " << i;
    // Five were spent, so the sixth try is refused and the user's count stays at 0, not below.
    EXPECT_FALSE(SVRequestHelper::consumeAChangeOfCompetition(7));
    EXPECT_EQ(own(7, std::to_string(user)), 0);
  }
  gUser = "7";
  EXPECT_EQ(SVRequestHelper::getResidueCountOfCompetition(7), 0);
  EXPECT_FALSE(SVRequestHelper::consumeAChangeOfCompetition(7));
  // The seventh user's own record starts at 5 and the refused try takes nothing from it; min(5, 0)
  // gives the 0 above.
  EXPECT_EQ(own(7, "7"), 5);
  EXPECT_EQ(device(7), 0);

  // Another competition counts apart.
  EXPECT_EQ(SVRequestHelper::getResidueCountOfCompetition(8), 5);
}

TEST_F(CompetitionAttemptsTest, TheSmallerOfTheUsersAndTheDevicesCountIsWhatIsLeft) {
  rt::UserDefaults::standard().setObject("ResidueCountOfCompetition_9_1001", rt::Json{{"time", 1}, {"count", 3}});
  rt::UserDefaults::standard().setObject("ResidueCountOfCompetitionTotalCount_9", rt::Json{{"count", 2}});
  EXPECT_EQ(SVRequestHelper::getResidueCountOfCompetition(9), 2);
  // One attempt is taken from both records: 3 becomes 2 for the user and 2 becomes 1 for the
  // device.
  EXPECT_TRUE(SVRequestHelper::consumeAChangeOfCompetition(9));
  EXPECT_EQ(own(9, "1001"), 2);
  EXPECT_EQ(device(9), 1);

  gUser.reset();  // nobody signed in: no attempts, nothing written
  EXPECT_EQ(SVRequestHelper::getResidueCountOfCompetition(9), 0);
  EXPECT_FALSE(SVRequestHelper::consumeAChangeOfCompetition(9));
  EXPECT_EQ(device(9), 1);
}

TEST_F(CompetitionAttemptsTest, TheSchoolComesFromTheUsersSettings) {
  EXPECT_EQ(SVRequestHelper::getSchoolName(), std::nullopt);
  EXPECT_EQ(SVRequestHelper::getSchoolID(), 0);
  SVKelpaUserInformationAndSetting().storeUserInformationWithDictionary(
      rt::Json{{"svSchoolName", "实验小学"}, {"svSchoolId", "12"}, {"svSchoolAreaCode", "110101"}});
  EXPECT_EQ(SVRequestHelper::getSchoolName(), "实验小学");
  EXPECT_EQ(SVRequestHelper::getSchoolID(), 12);
  EXPECT_EQ(SVRequestHelper::getSchoolAreaCode(), "110101");
}

// The stored id came from a reply: a number no int holds is clamped (as
// everywhere the client reads an int), never converted out of range.
TEST_F(CompetitionAttemptsTest, ASchoolIdPastAnIntIsClamped) {
  // A fraction loses its decimals (12.5 gives 12), numeric text is clamped like a number, and a
  // boolean counts as 0.
  const struct {
    rt::Json stored;
    int id;
  } cases[] = {
      {-1e308, std::numeric_limits<int>::min()},
      {1e308, std::numeric_limits<int>::max()},
      {12.5, 12},
      {"99999999999", std::numeric_limits<int>::max()},
      {"-99999999999", std::numeric_limits<int>::min()},
      {true, 0},
  };
  for (const auto& c : cases) {
    SVKelpaUserInformationAndSetting().storeUserInformationWithDictionary(rt::Json{{"svSchoolId", c.stored}});
    EXPECT_EQ(SVRequestHelper::getSchoolID(), c.id) << c.stored.dump();
  }
}

}  // namespace
