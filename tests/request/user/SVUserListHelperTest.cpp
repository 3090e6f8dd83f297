/*
 * Checks the helper that runs one user-list refresh at a time and gives each its own subfolder of
 * tmp/refreshList, named by the refresh's address. The fixture installs a maker that hands the
 * helper a FakeRefresh and keeps a second reference in made, so a test can see which calls arrived
 * and can send reports itself. Control runs from beginRefreshUserList through the maker to
 * startRequest, and comes back through the weak delegate when the refresh reports its stop.
 * Whether a folder survives a clean-up depends on whether its refresh is still recorded in the
 * helper.
 */
#include "request/user/SVUserListHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"

namespace {

namespace fs = std::filesystem;

// A refresh that records what the helper asks of it. Starting makes its
// folder with a file in it, as a relation store bound there would; stopping
// reports the stop now or on the main queue, as the test chooses.
class FakeRefresh : public UserListRefreshOperation, public std::enable_shared_from_this<FakeRefresh> {
 public:
  // Never leaves the report to the test, which can then call reportStop while the helper still has
  // the refresh recorded.
  enum class StopReport { Immediately, OnMainQueue, Never };

  explicit FakeRefresh(StopReport stopReport) : stopReport_(stopReport) {}

  void setDelegate(std::weak_ptr<SVChainDataControllerDelegate> value) override { delegate = std::move(value); }
  void setListDBWithDirectory(const fs::path& value) override { directory = value; }
  // The helper must have set the directory before this call, as the file is written under it.
  void startRequest() override {
    ++starts;
    fs::create_directories(directory);
    std::ofstream(directory / "userList_1.sqlite") << "rows";
  }
  void stopRequest() override {
    ++stops;
    // This report reaches the helper while its own call to stopRequest is still running.
    if (stopReport_ == StopReport::Immediately) reportStop();
    if (stopReport_ == StopReport::OnMainQueue) {
      // The queued block owns the refresh, which therefore lives until it has reported, even if
      // the helper and the test have let go of it.
      auto self = shared_from_this();
      rt::mainQueue()->async([self] { self->reportStop(); });
    }
  }
  void reportStop() {
    // The delegate is weak, so a helper that is gone gets no report. shared_from_this needs a
    // shared_ptr owner, which the fixture's make_shared provides.
    if (auto target = delegate.lock()) target->refreshUserListOperationStopFinish(shared_from_this());
  }

  std::weak_ptr<SVChainDataControllerDelegate> delegate;
  fs::path directory;
  int starts = 0;
  int stops = 0;

 private:
  StopReport stopReport_;
};

class SVUserListHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The maker reads stopReport when a refresh is made, so a test can still change it after SetUp
    // and between two begins.
    UserListRefreshOperation::installMaker([this] {
      auto refresh = std::make_shared<FakeRefresh>(stopReport);
      made.push_back(refresh);
      return refresh;
    });
    helper = SVUserListHelper::shareUserListHelper();
  }

  fs::path folder() const { return rt::Home::shared().tmp() / "refreshList"; }
  // Leaves a folder named like a refresh's own, with a file two levels down, and a loose file
  // beside it, so a clean-up has to remove both whole trees and plain files.
  void makeStaleEntries() const {
    fs::create_directories(folder() / "0xdead" / "inner");
    std::ofstream(folder() / "0xdead" / "inner" / "userList_1.sqlite") << "old";
    std::ofstream(folder() / "loose.txt") << "old";
  }
  std::vector<std::string> entries() const {
    // Directory listings come in no fixed order, so the names are sorted before they are compared.
    auto names = helper->getAllChildDirectory();
    std::sort(names.begin(), names.end());
    return names;
  }

  FakeRefresh::StopReport stopReport = FakeRefresh::StopReport::Immediately;
  std::vector<std::shared_ptr<FakeRefresh>> made;
  std::shared_ptr<SVUserListHelper> helper;
};

TEST_F(SVUserListHelperTest, FoldersLieUnderTmpAndEachRefreshGetsItsPointerSubfolder) {
  EXPECT_EQ(helper->getTempDirectory(), rt::Home::shared().tmp() / "refreshList");
  EXPECT_TRUE(helper->getAllChildDirectory().empty()) << "a missing folder reads as empty";
  EXPECT_EQ(helper, SVUserListHelper::shareUserListHelper());

  helper->beginRefreshUserList();
  ASSERT_EQ(made.size(), 1u);
  const auto& refresh = made[0];
  const std::string key = SVUserListHelper::keyOf(refresh);
  char expected[32];
  std::snprintf(expected, sizeof expected, "%p", static_cast<const void*>(refresh.get()));
  EXPECT_EQ(key, expected);
  // What %p prints is left to the implementation, so the "0x" start is checked apart from the
  // match above.
  EXPECT_EQ(key.rfind("0x", 0), 0u) << key;

  EXPECT_EQ(refresh->directory, folder() / key);
  EXPECT_EQ(helper->getTempDirectoryWithRefreshOperation(refresh), folder() / key);
  EXPECT_EQ(refresh->delegate.lock(), helper);
  EXPECT_EQ(refresh->starts, 1);
  EXPECT_TRUE(helper->isRefreshing());
  ASSERT_EQ(helper->refreshOperationDic().count(key), 1u);
  EXPECT_EQ(helper->refreshOperationDic().at(key), refresh);
  EXPECT_EQ(entries(), std::vector<std::string>{key});
}

TEST_F(SVUserListHelperTest, WithoutAMakerBeginDoesNothing) {
  UserListRefreshOperation::installMaker(nullptr);
  makeStaleEntries();
  helper->beginRefreshUserList();
  EXPECT_FALSE(helper->isRefreshing());
  EXPECT_TRUE(helper->refreshOperationDic().empty());
  // The stale entries are still there: without a maker, begin gives up before it clears the cache.
  EXPECT_EQ(entries(), (std::vector<std::string>{"0xdead", "loose.txt"}));
}

TEST_F(SVUserListHelperTest, ClearCacheKeepsOnlyTheRecordedRefreshesFolders) {
  makeStaleEntries();
  helper->beginRefreshUserList();  // clears before it starts
  ASSERT_EQ(made.size(), 1u);
  const std::string key = SVUserListHelper::keyOf(made[0]);
  EXPECT_EQ(entries(), std::vector<std::string>{key});

  // The same stale entries come back while a refresh is recorded, so clearCache has to tell that
  // refresh's folder from the others.
  makeStaleEntries();
  helper->clearCache();
  EXPECT_EQ(entries(), std::vector<std::string>{key});
  EXPECT_TRUE(fs::exists(folder() / key / "userList_1.sqlite"));
}

TEST_F(SVUserListHelperTest, RemoveFileWithPathDeletesFilesAndFoldersAndAnswersNoForNothing) {
  makeStaleEntries();
  EXPECT_TRUE(helper->removeFileWithPath(folder() / "0xdead"));
  EXPECT_TRUE(helper->removeFileWithPath(folder() / "loose.txt"));
  // A second removal finds nothing and answers false, so the result says whether something was
  // deleted.
  EXPECT_FALSE(helper->removeFileWithPath(folder() / "loose.txt"));
  EXPECT_TRUE(entries().empty());
}

TEST_F(SVUserListHelperTest, ASecondBeginWaitsForStopOrLogout) {
  struct Case {
    const char* name;
    std::function<void()> end;
  };
  const std::vector<Case> cases{
      {"stopRefreshUserList", [this] { helper->stopRefreshUserList(); }},
      {"USER_LOGOUT", [] { rt::NotificationCenter::defaultCenter().postNotificationName("USER_LOGOUT"); }},
  };
  // Both cases use one helper, so each has to leave it idle; otherwise the next begin would make
  // no refresh.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    made.clear();
    helper->beginRefreshUserList();
    ASSERT_EQ(made.size(), 1u);
    // This is a copy of the pointer, because the later begin appends to made and may move its
    // elements.
    auto first = made[0];
    // Neither outcome report ends the refreshing state.
    first->delegate.lock()->refreshUserListOperationRefreshSucceed(first);
    first->delegate.lock()->refreshUserListOperationRefreshFailue(first, rt::Status::Error("x", 1, ""));
    // Refused while a refresh is recorded: the maker is not asked again and the running one is not
    // restarted.
    helper->beginRefreshUserList();
    EXPECT_EQ(made.size(), 1u) << "a second refresh while one is recorded";
    EXPECT_EQ(first->starts, 1);
    EXPECT_EQ(helper->count(), 0);

    c.end();
    EXPECT_EQ(first->stops, 1);
    EXPECT_FALSE(helper->isRefreshing());
    EXPECT_TRUE(helper->refreshOperationDic().empty());

    helper->beginRefreshUserList();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1]->starts, 1);
    EXPECT_TRUE(helper->isRefreshing());
    // Ends the second refresh so that the next case starts from an idle helper.
    helper->stopRefreshUserList();
  }
}

TEST_F(SVUserListHelperTest, AStopReportClearsTheStoppedRefreshesFolders) {
  for (auto report : {FakeRefresh::StopReport::Immediately, FakeRefresh::StopReport::OnMainQueue}) {
    SCOPED_TRACE(report == FakeRefresh::StopReport::Immediately ? "immediately" : "on the main queue");
    stopReport = report;
    made.clear();
    helper->beginRefreshUserList();
    ASSERT_EQ(made.size(), 1u);
    const fs::path directory = made[0]->directory;
    ASSERT_TRUE(fs::exists(directory));

    helper->stopRefreshUserList();
    // Runs the report queued by OnMainQueue. With Immediately it came inside stopRequest, before
    // the stop call had returned, and the folder has to go in that order too.
    rt::RunLoop::main().drain();
    EXPECT_FALSE(fs::exists(directory));
    EXPECT_TRUE(entries().empty());
  }
}

TEST_F(SVUserListHelperTest, AStopReportOfARecordedRefreshKeepsItsFolderAndTheRefreshingState) {
  stopReport = FakeRefresh::StopReport::Never;
  helper->beginRefreshUserList();
  ASSERT_EQ(made.size(), 1u);
  makeStaleEntries();
  // Nobody asked this refresh to stop, so its report clears the stale entries alone; its record
  // protects its folder and still blocks a new begin.
  made[0]->reportStop();
  EXPECT_EQ(entries(), std::vector<std::string>{SVUserListHelper::keyOf(made[0])});
  EXPECT_TRUE(helper->isRefreshing());
  helper->beginRefreshUserList();
  EXPECT_EQ(made.size(), 1u);
}

}  // namespace
