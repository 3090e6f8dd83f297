#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/appcentre/AppEntries.h"
#include "apps/appcentre/AppSystemSigning.h"
#include "apps/appcentre/SVMDAppCenterDataControloler.h"
#include "apps/appcentre/SVMDdataController.h"
#include "apps/desk/SVMainApps.h"
#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/session/UserSession.h"
#include "foundation/store/SVUserDB.h"
#include "platform/net/reachability/Reachability.h"
#include "request/session/SVUserController.h"
#include "tests/request/RequestTestSupport.h"
#include "tools/backend/http/routes/AppSystemRoutes.h"

namespace {

// Builds one app as the server would list it. The appId is the id text unless another value is
// given, which lets a test send a number: app("n", "数字", 4711) has appId 4711 while icon and url
// still use "n".
rt::Json app(const std::string& id, const std::string& name, rt::Json appId = nullptr) {
  return {{"appId", appId.is_null() ? rt::Json(id) : appId},
          {"appName", name},
          {"icon", "http://icons/" + id + ".png"},
          {"url", "http://apps/" + id + "?a=1&b=2"},
          {"type", "Web"},
          {"intro", "about " + name},
          {"version", "1.0"}};
}

std::vector<std::string> appIds(const std::vector<std::shared_ptr<People>>& list) {
  std::vector<std::string> ids;
  for (const auto& p : list) ids.push_back(p->appId);
  return ids;
}

class AppCentreRequestsTest : public request_test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    signIn();
    // The user's id is kept as text for the session, the database and the profile; the routes take
    // the numeric user.userId. It is read after signIn, which the rest of the setup builds on.
    userId = std::to_string(user.userId);
    UserSession::begin(userId);
    // A fatal failure here ends SetUp and keeps the test body from running, so no test works on a
    // database that did not open.
    ASSERT_TRUE(SVUserDB::sharedInstance()->createUserInfoDatabase(userId));
    auto profile = SVModelUserInfo::create();
    profile->userId = rt::Json(userId);
    profile->realName = rt::Json("李雷");
    ASSERT_TRUE(SVUserController::SObject()->insertUserInfo(profile));
    SVMainApps::DbObject()->createTable();

    routes = backend::AppSystemRoutes::install(*server);
    // Twenty-three apps make two full pages of ten and a last one of three, which the paging test
    // counts on.
    for (int i = 1; i <= 23; ++i) routes->addCatalogueApp(app("c" + std::to_string(i), "应用" + std::to_string(i)));
    desk = SVMDdataController::create();
    desk->setDelegate(delegate);
    centre = SVMDAppCenterDataControloler::create();
    centre->setDelegate(delegate);
  }
  void TearDown() override {
    // The override is static and would outlast the fixture, leaving later tests in the same
    // process offline.
    net::Reachability::setStatusOverride(std::nullopt);
    StandInTest::TearDown();
  }

  // Pumps until the delegate has an answer, then drains the run loop so that a second, unwanted
  // answer would show up in the count. The reference points into the delegate's list, so it is
  // dead once answers is cleared; without that clearing, the next wait would return at once with
  // the old answer.
  const request_test::Answer& awaitAnswer() {
    EXPECT_TRUE(pumpUntil([&] { return !delegate->answers.empty(); }));
    rt::RunLoop::main().drain();
    EXPECT_EQ(delegate->answers.size(), 1u);
    return delegate->answers.front();
  }
  // The newest logged call to the path, or an empty call when there was none, so that a missing
  // request shows as a failed comparison instead of a read past an empty list.
  backend::HttpCall lastCall(const std::string& path) const {
    auto calls = server->log().entriesFor(path);
    return calls.empty() ? backend::HttpCall{} : calls.back();
  }
  // A null schoolId leaves the key out of the settings altogether instead of storing a null under
  // it.
  void setSchool(rt::Json schoolId, rt::Json classes) {
    rt::Json settings = rt::Json::object();
    if (!schoolId.is_null()) settings["svSchoolId"] = schoolId;
    settings["csSchollClassList"] = std::move(classes);
    SVKelpaUserInformationAndSetting().storeUserInformationWithDictionary(settings);
  }

  std::string userId;
  std::shared_ptr<backend::AppSystemRoutes> routes;
  std::shared_ptr<SVMDdataController> desk;
  std::shared_ptr<SVMDAppCenterDataControloler> centre;
  // Created with the fixture object, so it exists before SetUp hands it to both controllers.
  std::shared_ptr<request_test::RecordingRequestDelegate> delegate =
      std::make_shared<request_test::RecordingRequestDelegate>();
};

TEST_F(AppCentreRequestsTest, TheClientSignsWithTheTextsTheBackEndHolds) {
  EXPECT_EQ(appsystem::kSigningText, backend::AppSystemRoutes::kSigningText);
  EXPECT_EQ(appsystem::kSigningText.size(), 15u);
  EXPECT_EQ(appsystem::kHardwareAddress, backend::AppSystemRoutes::kHardwareAddress);
}

// The personal list replaces the removable personal rows (built-in rows stay
// first), and the delegate hears the list without the caller's user info.
TEST_F(AppCentreRequestsTest, ThePersonalListRewritesTheStoreBeforeTheDeskHearsIt) {
  auto store = SVMainApps::DbObject();
  People builtIn;
  // The row that must survive: it is usable and has an indicate text, while the stale row below
  // has only an appId and must be gone after the reply.
  builtIn.indicate = "default_taolunzu";
  builtIn.usable = 1;
  store->addPeople(builtIn);
  People stale;
  stale.appId = "old";
  store->addPeople(stale);
  routes->addForUser(user.userId, "c3");
  routes->addForUser(user.userId, "c1");

  desk->doGetPersonNewAppRequest(SVMDdataController::personAppQuery(), rt::Json::array({"mine"}));
  const auto& answer = awaitAnswer();
  ASSERT_TRUE(answer.finished) << (answer.error ? answer.error->toString() : "");
  EXPECT_TRUE(answer.userInfo.is_null());
  EXPECT_EQ(answer.request->type(), 111);
  ASSERT_TRUE(desk->appModels());
  EXPECT_EQ(desk->appModels()->count(), 2u);

  const auto rows = store->getPeopleDataFromDb(0);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->indicate, "default_taolunzu");
  // The rows follow the order in which the apps were added for the user, c3 before c1, not the
  // order of their ids.
  EXPECT_EQ(appIds({rows[1], rows[2]}), (std::vector<std::string>{"c3", "c1"}));
  EXPECT_EQ(rows[1]->status, 1);
  EXPECT_EQ(rows[1]->AppFrom, 0);
  EXPECT_EQ(rows[1]->usable, 0);
  EXPECT_EQ(rows[1]->url, "http://apps/c3?a=1&b=2");
  EXPECT_EQ(rows[1]->intro, "about 应用3");
  EXPECT_EQ(lastCall("/v2/appsystem/client/getNewAddApps").queryValue("size"), "20000");

  // An empty list empties the personal apps, and is still a result.
  delegate->answers.clear();
  ASSERT_TRUE(routes->removeForUser(user.userId, "c3"));
  ASSERT_TRUE(routes->removeForUser(user.userId, "c1"));
  desk->doGetPersonNewAppRequest(SVMDdataController::personAppQuery(), nullptr);
  EXPECT_TRUE(awaitAnswer().finished);
  // What remains is the built-in row.
  EXPECT_EQ(store->getPeopleDataFromDb(0).size(), 1u);
}

TEST_F(AppCentreRequestsTest, TheSchoolListIsAskedForTheChosenSchoolAndClasses) {
  struct Case {
    const char* name;
    rt::Json schoolId;
    rt::Json classes;
    std::string sentSchool;
    std::string sentClasses;
  };
  // The school id is stored once as a number and once as text, and both must be sent as "77";
  // class ids of either kind are joined with commas. The case without a school comes first, before
  // another case has stored a svSchoolId.
  const Case cases[] = {
      {"no school", nullptr, rt::Json::array(), "", ""},
      {"one class", 77, rt::Json::array({{{"classId", 501}}}), "77", "501"},
      {"two classes", "77", rt::Json::array({{{"classId", "501"}}, {{"classId", 502}}}), "77", "501,502"},
  };
  routes->recommendForSchool("77", "c2");
  routes->recommendForSchool("77", "c5");
  // Recommended under the empty school id, which is what a user without a school sends, so the
  // first case gets exactly this app.
  routes->recommendForSchool("", "c9");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    delegate->answers.clear();
    setSchool(c.schoolId, c.classes);
    desk->doGetSchoolNewAppRequest(SVMDdataController::schoolAppQuery(), rt::Json::array());
    const auto& answer = awaitAnswer();
    // The stand-in refuses a wrong "auth": a result means it was signed right.
    ASSERT_TRUE(answer.finished) << (answer.error ? answer.error->toString() : "");
    EXPECT_TRUE(answer.userInfo.is_null());
    const auto call = lastCall("/v2/appsystem/client/getSchoolRecommendApp");
    EXPECT_EQ(call.queryValue("schoolId"), c.sentSchool);
    EXPECT_EQ(call.queryValue("classId"), c.sentClasses);
    EXPECT_EQ(call.queryValue("pageSize"), "10000");
    const auto rows = SVMainApps::DbObject()->getPeopleDataFromDb(1);
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
      EXPECT_EQ(row->usable, 1);
      EXPECT_EQ(row->status, 1);
    }
    // An exact match also shows that each reply replaces the last one's rows: c9 from the first
    // case must be gone in the second.
    EXPECT_EQ(appIds(rows), c.sentSchool.empty() ? std::vector<std::string>{"c9"}
                                                 : (std::vector<std::string>{"c2", "c5"}));
  }
}

// A failed list leaves the store as it was.
TEST_F(AppCentreRequestsTest, ARefusedListLeavesTheStore) {
  People kept;
  kept.appId = "kept";
  SVMainApps::DbObject()->addPeople(kept);
  rt::Json query = SVMDdataController::personAppQuery();
  // Overwrites only the signature and leaves the other query values as built, so the refusal comes
  // from auth alone.
  query["auth"] = "0123456789abcdef0123456789abcdef";
  desk->doGetPersonNewAppRequest(query, nullptr);
  const auto& answer = awaitAnswer();
  EXPECT_FALSE(answer.finished);
  ASSERT_TRUE(answer.error);
  EXPECT_EQ(answer.error->code(), backend::kErrcodeUnauthorized);
  EXPECT_EQ(appIds(SVMainApps::DbObject()->getAllPeople()), std::vector<std::string>{"kept"});
}

TEST_F(AppCentreRequestsTest, AddingAndRemovingAnAppAreRecordedWithTheirEntry) {
  auto added = People::create();
  added->appId = "c4";
  added->appName = "A&B=#C 应用+4";  // each query value travels escaped once
  added->status = 1;
  desk->doGetAppAddNewRequest(SVMDdataController::addAppQuery(*added), SVMDdataController::addAppUserInfo(*added));
  const auto& answer = awaitAnswer();
  ASSERT_TRUE(answer.finished) << (answer.error ? answer.error->toString() : "");
  // The entry travels beside the request as user info, not in the reply; addedApp rebuilds it, and
  // the comparison covers the whole entry.
  auto back = SVMDdataController::addedApp(answer.userInfo);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, *added);
  EXPECT_EQ(routes->addedApps(user.userId), std::vector<std::string>{"c4"});
  const auto call = lastCall("/v2/appsystem/client/addRecordApp");
  // The name comes from the profile that SetUp stored; the entry itself does not carry it.
  EXPECT_EQ(call.queryValue("userName"), "李雷");
  EXPECT_EQ(call.queryValue("appName"), "A&B=#C 应用+4");

  delegate->answers.clear();
  desk->doGetDeleteAppRequest(SVMDdataController::deleteAppQuery("c4"));
  const auto& removed = awaitAnswer();
  ASSERT_TRUE(removed.finished);
  // No user info was passed with the delete, so the controller itself has to attach the appId to
  // the answer.
  EXPECT_EQ(removed.userInfo.value("appId", ""), "c4");
  EXPECT_TRUE(routes->addedApps(user.userId).empty());
}

// Without a network the add still fails with its own entry, so that the desk
// can take back the row it stored.
TEST_F(AppCentreRequestsTest, AnAddWithoutNetworkFailsWithItsEntry) {
  net::Reachability::setStatusOverride(net::NetworkStatus::NotReachable);
  People added;
  added.appId = "c6";
  added.status = 1;
  desk->doGetAppAddNewRequest(SVMDdataController::addAppQuery(added), SVMDdataController::addAppUserInfo(added));
  // Checked without pumping: with no network the failure reaches the delegate before the call
  // returns.
  ASSERT_EQ(delegate->answers.size(), 1u);
  const auto& answer = delegate->answers.front();
  EXPECT_FALSE(answer.finished);
  ASSERT_TRUE(answer.error);
  EXPECT_EQ(answer.error->domain(), SVHTTPRequestCon::kNoNetworkMessage);
  auto back = SVMDdataController::addedApp(answer.userInfo);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->appId, "c6");
  EXPECT_TRUE(server->log().entriesFor("/v2/appsystem/client/addRecordApp").empty());
}

// The catalogue in pages of ten, as desk entries in reply order; a page past
// the end is an empty result. Every page is signed alike.
TEST_F(AppCentreRequestsTest, TheCatalogueComesInPagesOfEntries) {
  struct Case {
    int page;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {1, {"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10"}},
      {3, {"c21", "c22", "c23"}},
      {4, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    delegate->answers.clear();
    const rt::Json query = SVMDAppCenterDataControloler::pageQuery(c.page);
    EXPECT_EQ(query["auth"], SVMDAppCenterDataControloler::pageQuery(1)["auth"]);
    // The first page and the later ones go through different requests, and both must give the same
    // kind of answer.
    if (c.page == 1) {
      centre->doGetAppTableRequest(query);
    } else {
      centre->doGetAppMoreTableRequest(query);
    }
    const auto& answer = awaitAnswer();
    ASSERT_TRUE(answer.finished) << (answer.error ? answer.error->toString() : "");
    EXPECT_EQ(answer.userInfo["currentPage"], std::to_string(c.page));
    auto page = answer.result.objectAs<AppCentrePage>();
    ASSERT_TRUE(page);
    EXPECT_EQ(appIds(page->entries), c.ids);
    for (const auto& entry : page->entries) {
      // Catalogue entries come with status 0, unlike the desk's stored rows, which the list tests
      // above expect to have status 1.
      EXPECT_EQ(entry->status, 0);
      EXPECT_EQ(entry->type, "Web");
    }
  }
}

// A numeric id in a reply reaches the desk as its decimal text; elements
// that are not apps are left out.
TEST_F(AppCentreRequestsTest, RepliedIdsBecomeText) {
  auto list = SVModel::make<SVModelAppCenters>();
  // Three elements go in, one app with a numeric id, a bare number and a bare text; only the app
  // comes out as an entry.
  list->initWithArray(rt::Json::array({app("n", "数字", 4711), 5, "text"}));
  auto entries = appsystem::peopleFromApps(*list);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]->appId, "4711");
  EXPECT_EQ(entries[0]->appName, "数字");
}

}  // namespace
