// The account, token, sync-time and profile models: their keys are the wire and
// storage formats, so the tests compare whole dictionaries, key order included.

#include <gtest/gtest.h>

#include "foundation/model/account/SVModelInfo.h"
#include "foundation/model/account/SVModelModifyTime.h"
#include "foundation/model/account/SVModelUser.h"
#include "foundation/model/profile/SVModelMeInfo.h"
#include "foundation/model/profile/SVModelUserInfo.h"

namespace {

TEST(SVModelUserTest, InitGivesEmptyTextsButReadingGivesOnlyWhatCame) {
  EXPECT_EQ(SVModelUser::create()->toDictionary(), (rt::Json{{"__className", "SVModelUser"},
                                                             {"username", ""},
                                                             {"scope", ""},
                                                             {"client_id", ""},
                                                             {"grant_type", ""},
                                                             {"password", ""},
                                                             {"userId", ""}}));
  // Reading an empty dictionary does not fill in the empty texts. The fields stay unset and are
  // left out, so a model read from nothing and one made by create write different dictionaries.
  EXPECT_EQ(SVModelUser::createWithDictionary(rt::Json::object())->toDictionary(),
            (rt::Json{{"__className", "SVModelUser"}}));
  // initWithDictionary does not read "next" or "__modelDate"; a number stays one.
  auto user = SVModelUser::createWithDictionary(
      {{"next", "5"}, {"__modelDate", "d"}, {"userId", 1001}, {"password", "pw"}});
  // The password comes before the userId although it was passed after it: the order written is the
  // model's own, not that of the input.
  EXPECT_EQ(user->toDictionary(),
            (rt::Json{{"__className", "SVModelUser"}, {"password", "pw"}, {"userId", 1001}}));
}

TEST(SVModelUserTest, ListMakesUsers) {
  auto users = SVModelUsers::create();
  // The list finds its elements under "items" and makes each one an SVModelUser, so the typed
  // getter below can reach userName.
  users->initWithDictionary({{"items", {{{"username", "a"}}, {{"username", "b"}}}}});
  ASSERT_EQ(users->count(), 2u);
  EXPECT_EQ(users->objectAtIndexAs<SVModelUser>(1)->userName, rt::Json("b"));
}

TEST(SVModelInfoTest, KeysAreTheWireNamesNotTheFieldNames) {
  auto info = SVModelInfo::createWithDictionary(
      {{"MessageStoreIP", "10.0.0.1"}, {"MsgPushPort", 9000}, {"access_token", "t"}});
  EXPECT_EQ(info->strMessageStoreIP, rt::Json("10.0.0.1"));
  // The number stays a number; neither the field's name nor the text in its neighbour turns it
  // into a string.
  EXPECT_EQ(info->strMsgPushPort, rt::Json(9000));
  // Only the keys that came are written, again in the model's order: access_token was passed last
  // and is written first.
  EXPECT_EQ(info->toDictionary(), (rt::Json{{"__className", "SVModelInfo"},
                                            {"access_token", "t"},
                                            {"MessageStoreIP", "10.0.0.1"},
                                            {"MsgPushPort", 9000}}));
  // A fresh model writes its keys even though nothing was read, so adding or dropping a key
  // changes this count.
  EXPECT_EQ(SVModelInfo::create()->toDictionary().size(), 11u);
}

TEST(SVModelModifyTimeTest, AllSevenKeysRoundTrip) {
  rt::Json times = {{"friendModifyTime", "1"},     {"familyModifyTime", "2"},
                    {"classModifyTime", 3},        {"groupModifyTime", "4"},
                    {"discussionModifyTime", "5"}, {"serviceModifyTime", "6"},
                    {"orderModifyTime", "7"}};
  auto model = SVModelModifyTime::createWithDictionary(times);
  // Field and key are spelt differently here. The key is what gets stored, so the field can be
  // renamed freely but the key cannot.
  EXPECT_EQ(model->serviceModityTime, rt::Json("6"));
  // The class name has to be first; update then adds the seven keys behind it in the order of
  // times. The one number among them, 3, must come back as a number.
  rt::Json expected = {{"__className", "SVModelModifyTime"}};
  expected.update(times);
  EXPECT_EQ(model->toDictionary(), expected);
}

TEST(SVModelUserInfoTest, DictionaryHasTheSwitchesAlwaysAndNoBaseKeys) {
  // The three switches and next_time hold plain values that cannot be unset, so even a fresh
  // profile writes them. Neither "__className" nor "next" appears.
  EXPECT_EQ(
      SVModelUserInfo::create()->toDictionary(),
      (rt::Json{
          {"shakeAlarm", false}, {"soundAlarm", false}, {"groupMsg", false}, {"next_time", 0.0}}));
  // The switches are never read from a reply; next_time is its real value.
  auto profile = SVModelUserInfo::createWithDictionary({{"userId", "42"},
                                                        {"realName", "李雷"},
                                                        {"shakeAlarm", true},
                                                        {"next_time", "12.5"},
                                                        {"__className", "X"}});
  EXPECT_FALSE(profile->shakeAlarm);
  // The text "12.5" is converted to a number here, whereas the optional fields of these models
  // keep the type that came.
  EXPECT_EQ(profile->next_time, 12.5);
  // The class name that was passed in is dropped, and realName precedes userId although it came
  // second.
  EXPECT_EQ(profile->toDictionary(), (rt::Json{{"realName", "李雷"},
                                               {"userId", "42"},
                                               {"shakeAlarm", false},
                                               {"soundAlarm", false},
                                               {"groupMsg", false},
                                               {"next_time", 12.5}}));
}

TEST(SVModelUserInfoTest, BaseStatementsByQueryType) {
  auto profile = SVModelUserInfo::create();
  // The texts end at the table name, without a condition: run as it stands, the third would delete
  // every row of t_user.
  EXPECT_EQ(profile->getSqlWithQueryType(1), "INSERT OR REPLACE INTO t_user");
  EXPECT_EQ(profile->getSqlWithQueryType(2), "SELECT * FROM t_user");
  EXPECT_EQ(profile->getSqlWithQueryType(3), "DELETE FROM t_user");
  // Outside 1 to 3 there is no statement at all, not an empty one, so a caller has to test the
  // result before using it.
  EXPECT_EQ(profile->getSqlWithQueryType(4), std::nullopt);
  EXPECT_EQ(profile->getSqlWithQueryType(-1), std::nullopt);
  EXPECT_EQ(profile->getModelFromFMResultSet(nullptr), nullptr);
}

TEST(SVModelMeInfoTest, NullReadsAsEmptyTextAndAbsentStaysUnset) {
  auto me = SVModelMeInfo::createWithDictionary({{"realName", nullptr}, {"userId", 7}});
  // A null that was sent becomes an empty text and is written back, while a key that was not sent
  // is left out, so the two cases stay distinct. The plain model's "next" differs: it keeps a null
  // as null.
  EXPECT_EQ(me->toDictionary(),
            (rt::Json{{"__className", "SVModelMeInfo"}, {"realName", ""}, {"userId", 7}}));
  auto empty = SVModelMeInfo::createWithDictionary(rt::Json::object());
  EXPECT_EQ(empty->toDictionary(), (rt::Json{{"__className", "SVModelMeInfo"}}));
}

}  // namespace
