/*
 * Checks the store of pending friend zone notices: how pushes are parsed, merged, counted,
 * announced and kept per user across restarts. A push is a string with a JSON array; it goes in
 * through receivedNotify, and loadModel, unReadCount and avatarNew show the outcome. The store
 * asks CurrentUser who is signed in, and the fixture answers from user_, so an assignment to user_
 * switches users without a login. Announced counts gather in counts_ in order of arrival, and
 * restart() replaces the store so that later reads depend on what was on disk.
 */
#include "friendzone/notify/SVFDNewMsgNotify.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/cache/SVCachedModel.h"
#include "foundation/model/friendzone/SVFZContentModel.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/support/SharedInstance.h"
#include "friendzone/FriendZoneServices.h"
#include "im/root/SVTcpRootOperation.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// Gives one element without the array brackets, so callers can join several into one push. Type 2
// is a comment and 3 a praise; the avatar key is left out altogether unless one is passed.
std::string notice(const std::string& messageID, const std::string& parentID, int type, const std::string& userID,
                   const std::string& avatar = "") {
  rt::Json n = {{"messageID", messageID}, {"parentID", parentID}, {"type", type}, {"userID", userID}};
  if (!avatar.empty()) n["avatar"] = avatar;
  return n.dump();
}

class NewMsgNotifyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // user_ is read anew at each question, so a test can change it midway; an empty one means
    // nobody is signed in.
    CurrentUser::installProvider(
        [this] { return user_.empty() ? std::nullopt : std::optional<std::string>(user_); });
    rt::NotificationCenter::defaultCenter().addObserver(this, SVFDNewMsgNotify::kNewCommentNotification, nullptr,
                                                        [this](const rt::Notification& n) { counts_.push_back(n.userInfo); });
  }
  void TearDown() override { rt::NotificationCenter::defaultCenter().removeObserver(this); }
  // Each entry reads "<messageID>/<userID>", for example "c1/7", in the order of the store.
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const auto& n : notify_->loadModel()) {
      out.push_back(rt::stringValue(n["messageID"]) + "/" + rt::stringValue(n["userID"]));
    }
    return out;
  }

  // A new process: the store is made again and reads what its table holds.
  std::shared_ptr<SVFDNewMsgNotify> restart() {
    // notify_ still holds the old store until the assignment, so the new one is made while the old
    // one exists.
    SharedInstance<SVFDNewMsgNotify>::free();
    notify_ = SVFDNewMsgNotify::getInstance();
    return notify_;
  }

  std::string user_ = "42";
  std::vector<rt::Json> counts_;
  // Initialised before SetUp runs, so whatever this first getInstance() announces is not recorded
  // in counts_.
  std::shared_ptr<SVFDNewMsgNotify> notify_ = SVFDNewMsgNotify::getInstance();
};

TEST_F(NewMsgNotifyTest, PrettyPrintedPushesParseAndKeepTheWhiteSpaceOfTheirTexts) {
  // White space between the tokens must not disturb parsing, yet stripping it from the whole push
  // would turn the text into "seeyouat3pm".
  notify_->receivedNotify("[\n  {\"messageID\": \"c1\", \"parentID\": \"p1\", \"type\": 2,\r\n"
                          "   \"userID\": \"7\", \"content\": \"see you at 3 pm\",\t\"avatar\": \"http://x/a.png\"}\n]");
  auto pending = notify_->loadModel();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0]["content"], "see you at 3 pm");
  // The push has no account key; the value comes from its userID.
  EXPECT_EQ(pending[0]["account"], "7") << "a notice is a display model";
  EXPECT_EQ(notify_->avatarNew(), "http://x/a.png");
  EXPECT_EQ(notify_->unReadCount(), 1);
  EXPECT_EQ(counts_, std::vector<rt::Json>{1});
}

TEST_F(NewMsgNotifyTest, RepeatedNoticesReplaceThePendingEntry) {
  notify_->receivedNotify("[" + notice("r1", "X", 3, "7") + "]");
  // A praise is matched by post and user, not by its own id: r2 pushes out r1.
  notify_->receivedNotify("[" + notice("r2", "X", 3, "7") + "]");  // same user praises X again
  EXPECT_EQ(ids(), std::vector<std::string>{"r2/7"});
  notify_->receivedNotify("[" + notice("c1", "X", 2, "7") + "]");
  // A comment is matched by its own messageID, so one user may have several under one post.
  notify_->receivedNotify("[" + notice("c1", "X", 2, "7") + "]");  // same comment twice
  notify_->receivedNotify("[" + notice("r3", "X", 3, "8") + "]");  // another user's praise stays
  EXPECT_EQ(ids(), (std::vector<std::string>{"r2/7", "c1/7", "r3/8"}));
  // Only the first new item is compared.
  notify_->receivedNotify("[" + notice("n1", "Y", 2, "9") + "," + notice("r4", "X", 3, "8") + "]");
  // r4 would replace r3 if it stood first in its push. Behind n1 it is not compared, so both stay
  // and the count is 5.
  EXPECT_EQ(ids(), (std::vector<std::string>{"r2/7", "c1/7", "r3/8", "n1/9", "r4/8"}));
  EXPECT_EQ(counts_.back(), 5);
}

TEST_F(NewMsgNotifyTest, DropsWhatIsNoNonEmptyArrayAndKeepsUsersApart) {
  // "{}" parses but is no array, "[]" has nothing in it and "[1" is cut off; none of them even
  // announces a count.
  for (const char* bad : {"", " \n\t", "{}", "[]", "not json", "[1"}) notify_->receivedNotify(bad);
  EXPECT_TRUE(counts_.empty());

  notify_->receivedNotify("[" + notice("c1", "X", 2, "7", "a.png") + "]");
  // The same store object serves the next user; list, count and avatar are looked up for whoever
  // is signed in at the call.
  user_ = "43";
  EXPECT_TRUE(notify_->loadModel().empty());
  EXPECT_EQ(notify_->unReadCount(), 0) << "the next user of the process has a count of its own";
  EXPECT_EQ(notify_->avatarNew(), std::nullopt);
  user_ = "42";
  EXPECT_EQ(notify_->loadModel().size(), 1u);
  EXPECT_EQ(notify_->unReadCount(), 1);

  // The notice list took them: count and list are cleared and 0 is announced.
  notify_->removeModel();
  EXPECT_TRUE(notify_->loadModel().empty());
  EXPECT_EQ(notify_->unReadCount(), 0);
  EXPECT_EQ(counts_.back(), 0);
}

// The tab bar outlives a sign-out: the next user's first use announces their
// count, 0 too, so the bar does not keep the previous user's.
TEST_F(NewMsgNotifyTest, AUsersFirstUseAnnouncesTheirCountEvenWhenItIsZero) {
  notify_->receivedNotify("[" + notice("c1", "X", 2, "7") + "]");
  ASSERT_FALSE(counts_.empty());
  EXPECT_EQ(counts_.back(), 1);
  user_ = "45";
  // The call alone makes the store notice the new user; its result is not needed.
  SVFDNewMsgNotify::getInstance();
  EXPECT_EQ(counts_.back(), 0);
  const std::size_t heard = counts_.size();
  SVFDNewMsgNotify::getInstance();
  EXPECT_EQ(counts_.size(), heard) << "announced once per user";
}

TEST_F(NewMsgNotifyTest, NoticesThatComeBeforeTheSessionAreFiledUnderTheUserSignedInNext) {
  // The user signed in once already in this process, so her entry is made.
  notify_->receivedNotify("[" + notice("c1", "X", 2, "7") + "]");
  user_.clear();
  // A login's offline page comes before its profile starts the session.
  notify_->receivedNotify("[" + notice("c2", "Y", 2, "8", "b.png") + "]");
  notify_->receivedNotify("[" + notice("c3", "Y", 3, "8") + "]");
  // The two waiting notices join the one already filed: 1 + 2 = 3, with the older c1 in front.
  user_ = "42";
  EXPECT_EQ(notify_->unReadCount(), 3);
  EXPECT_EQ(ids(), (std::vector<std::string>{"c1/7", "c2/8", "c3/8"}));
  EXPECT_EQ(restart()->unReadCount(), 3) << "on disk too";

  // A user new to the process takes them as well.
  user_.clear();
  notify_->receivedNotify("[" + notice("c4", "Z", 2, "9") + "]");
  user_ = "44";
  EXPECT_EQ(ids(), std::vector<std::string>{"c4/9"});
  // c4 came without an avatar, and "b.png" went to user 42 with c2, so nothing is left over for
  // 44.
  EXPECT_EQ(notify_->avatarNew(), std::nullopt);
  user_ = "42";
  EXPECT_EQ(notify_->unReadCount(), 3) << "taken once";
}

TEST_F(NewMsgNotifyTest, TheBlockHearsCountAndAvatarLaterOnTheMainQueue) {
  std::vector<rt::Json> heard;
  notify_->setFzMsgNotify([&](const rt::Json& values) { heard.push_back(values); });
  notify_->receivedNotify("[" + notice("c1", "X", 2, "7", "a.png") + "]");
  EXPECT_TRUE(heard.empty());
  rt::RunLoop::main().drain();
  EXPECT_EQ(heard, (std::vector<rt::Json>{rt::Json::array({1, "a.png"})}));
}

TEST_F(NewMsgNotifyTest, TheRootOperationHandsFriendZonePushesOn) {
  installFriendZoneServices();
  auto root = SVTcpRootOperation::sharedRootOperation();
  // Only the last argument decides here: the push with 1003 reaches the store, the like one with
  // 1002 does not.
  root->requestNotification("[" + notice("c1", "X", 2, "7") + "]", "m", 1003);
  root->requestNotification("[" + notice("c2", "X", 2, "7") + "]", "m", 1002);
  EXPECT_EQ(ids(), std::vector<std::string>{"c1/7"});
  // The root operation is shared by the process, so the handler installed above is taken out
  // again.
  SVTcpRootOperation::setFriendZone(nullptr);
}

TEST_F(NewMsgNotifyTest, EveryPushIsOnDiskWhenItReturnsWithItsReplacementsAndRemovals) {
  notify_->receivedNotify("[" + notice("c1", "X", 2, "7", "a.png") + "]");
  notify_->receivedNotify("[" + notice("r1", "X", 3, "8") + "]");
  notify_->receivedNotify("[" + notice("r2", "X", 3, "8") + "]");  // replaces r1
  notify_->receivedNotify("[" + notice("n1", "Y", 2, "9") + "," + notice("n2", "Z", 2, "9") + "]");
  const std::vector<std::string> expected{"c1/7", "r2/8", "n1/9", "n2/9"};
  ASSERT_EQ(ids(), expected);

  // The files as a killed process leaves them (the store still open, nothing
  // waited for), read as another user's.
  const auto from = PendingNoticeTable::pathForUser("42");
  const auto to = PendingNoticeTable::pathForUser("77");
  ASSERT_TRUE(rt::Files::createDirectories(to.parent_path()).ok());
  // The latest writes may still sit in the "-wal" file, so the main file alone could lack the last
  // pushes.
  for (const char* suffix : {"", "-wal"}) {
    if (std::filesystem::exists(from.string() + suffix)) {
      std::filesystem::copy_file(from.string() + suffix, to.string() + suffix);
    }
  }
  // The copy has to be complete before this switch, because the first read as 77 opens the files.
  user_ = "77";
  EXPECT_EQ(ids(), expected);
  EXPECT_EQ(notify_->unReadCount(), 4);

  // A restart announces them once; later pushes keep replacing by what was read.
  user_ = "42";
  counts_.clear();
  restart()->receivedNotify("[" + notice("r3", "X", 3, "8") + "]");
  // The replacement goes to the end and does not take the old place: r2 stood second, r3 is last.
  EXPECT_EQ(ids(), (std::vector<std::string>{"c1/7", "n1/9", "n2/9", "r3/8"}));
  // The first 4 is the restart's own; the second follows the push, where one entry left and one
  // came.
  EXPECT_EQ(counts_, (std::vector<rt::Json>{4, 4}));
  // Only c1 brought an avatar; later notices without one have not cleared it.
  EXPECT_EQ(restart()->avatarNew(), "a.png");

  notify_->removeModel();
  notify_->receivedNotify("[" + notice("c9", "X", 2, "7") + "]");
  // A count of 1 shows that the removal reached the disk too; otherwise the four old entries would
  // be back.
  EXPECT_EQ(restart()->loadModel().size(), 1u);
  EXPECT_EQ(ids(), std::vector<std::string>{"c9/7"});
}

TEST_F(NewMsgNotifyTest, AFileThatIsNoDatabaseIsSetAsideAndPushesAreKeptAnew) {
  user_ = "44";
  const auto path = PendingNoticeTable::pathForUser("44");
  ASSERT_TRUE(rt::Files::createDirectories(path.parent_path()).ok());
  // The bad file must lie there before user 44 is first looked up, which the next read does.
  ASSERT_TRUE(rt::Files::createFile(path, std::string(4096, 'x')).ok());

  EXPECT_TRUE(notify_->loadModel().empty());
  notify_->receivedNotify("[" + notice("c1", "X", 2, "7") + "]");
  EXPECT_EQ(restart()->unReadCount(), 1);
  EXPECT_EQ(ids(), std::vector<std::string>{"c1/7"});
  // The old bytes are moved aside unchanged, not overwritten by the new table.
  EXPECT_EQ(rt::Files::readAll(path.string() + ".corrupt").value(), std::string(4096, 'x'));
}

TEST_F(NewMsgNotifyTest, AListKeptInTheModelCacheMovesIntoTheTableOnce) {
  user_ = "45";
  registerFriendZoneClasses();
  auto kept = std::make_shared<SVFZContentModels>();
  kept->init();
  kept->addValueWithDictionary(rt::Json::parse(notice("c1", "X", 2, "7", "a.png")));
  kept->addValueWithDictionary(rt::Json::parse(notice("r1", "X", 3, "8")));
  SVCachedModel::SObject()->setModelCache(kept, SVFDNewMsgNotify::currentKey());
  ASSERT_TRUE(SVCachedModel::SObject()->waitForFileWork(std::chrono::seconds(5)));

  notify_ = SVFDNewMsgNotify::getInstance();  // the login of that user
  EXPECT_EQ(ids(), (std::vector<std::string>{"c1/7", "r1/8"}));
  EXPECT_EQ(counts_, std::vector<rt::Json>{2}) << "taken over and announced";
  ASSERT_TRUE(SVCachedModel::SObject()->waitForFileWork(std::chrono::seconds(5)));
  // With the cached list gone, a later start cannot take it over a second time.
  EXPECT_EQ(SVCachedModel::SObject()->modelCacheForKey(SVFDNewMsgNotify::currentKey()), nullptr);
  // Entries taken over from the cache are matched like pushed ones, so the count stays at 2.
  notify_->receivedNotify("[" + notice("r2", "X", 3, "8") + "]");  // replaces r1
  EXPECT_EQ(restart()->unReadCount(), 2);
  EXPECT_EQ(ids(), (std::vector<std::string>{"c1/7", "r2/8"}));
}

}  // namespace
