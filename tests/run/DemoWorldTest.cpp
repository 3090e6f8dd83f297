#include "tools/run/DemoWorld.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <map>
#include <set>

#include "im/message/ChatMessageCoder.h"
#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "proto/WireValues.h"
#include "relations/model/SVFriendModel.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/im/ImBackend.h"
#include "tools/run/DemoBackend.h"
#include "tools/run/DemoSpaces.h"

namespace {

// The school world as the interactive run serves it: four people who log in
// with the demo password and the conversations waiting for
// each of them as offline messages.
TEST(DemoWorldTest, EveryoneLogsInWithTheDemoPasswordAndFindsTheirWaitingMessages) {
  auto demo = run::DemoBackend::start(run::DemoBackend::Data::School);
  ASSERT_TRUE(demo.ok()) << demo.status().toString();
  auto& backend = **demo;
  std::map<std::string, run::DemoPerson> people;
  for (const auto& person : backend.people()) people[person.account] = person;
  ASSERT_EQ(people.size(), 4u);

  auto& directory = backend.im().directory();
  for (const auto& [account, person] : people) {
    const auto user = directory.userNamed(account);
    ASSERT_TRUE(user) << account;
    EXPECT_EQ(user->password, run::DemoWorld::kPassword);
    EXPECT_EQ(user->userId, static_cast<std::uint32_t>(person.userId));
  }

  // Waiting messages per person, each decoding: texts, the teacher's
  // homework notice to the mother and the pupil, whose page the stand-in
  // serves, the school's broadcast to the pupil, and the mother's location
  // message of the pupil's arrival.
  const std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> waiting = {
      {"teacher", {3, 0}}, {"parent", {4, 1}}, {"parent2", {1, 0}}, {"pupil", {1, 1}}};
  for (const auto& [account, count] : waiting) {
    const auto page = directory.offlineMessages(static_cast<std::uint32_t>(people[account].userId),
                                                false, false, 50);
    const std::uint32_t locationsWanted = account == "parent" ? 1 : 0;
    const std::uint32_t broadcastsWanted = account == "pupil" ? 1 : 0;
    EXPECT_EQ(page.waiting, count.first + count.second + locationsWanted + broadcastsWanted) << account;
    std::uint32_t texts = 0, notices = 0, locations = 0, broadcasts = 0;
    for (const auto& message : page.messages) {
      if (message.messageType == wire::value(wire::MessageType::LocationNotice)) {
        const auto alert = rt::parseJson(message.content);
        ASSERT_TRUE(alert && alert->is_object()) << account;
        EXPECT_EQ(rt::intValue(rt::valueForKey(*alert, "actionType")), 1) << account;
        EXPECT_EQ(rt::longLongValue(rt::valueForKey(*alert, "userId")), people["pupil"].userId) << account;
        ++locations;
        continue;
      }
      const auto model = ChatMessageCoder::decode(message.content);
      ASSERT_TRUE(model.ok()) << account << ": " << model.status().toString();
      if (const auto text = std::dynamic_pointer_cast<SVTextChatMessaegModel>(*model)) {
        EXPECT_FALSE(text->content.empty()) << account;
        ++texts;
      } else if (const auto notice = std::dynamic_pointer_cast<SVWorkNoticeMessageModel>(*model)) {
        EXPECT_EQ(notice->strTitle, "本周语文作业");
        EXPECT_GT(notice->lFinishTime, notice->lPublishTime);
        ASSERT_TRUE(notice->strContentUrl.starts_with(backend.http().endpoints().webBaseURL())) << notice->strContentUrl;
        const auto path = notice->strContentUrl.substr(backend.http().endpoints().webBaseURL().size());
        EXPECT_TRUE(backend.http().data().resource(path).has_value()) << path;
        ++notices;
      } else if ((*model)->contextType == 13) {
        ++broadcasts;
      }
    }
    EXPECT_EQ(texts, count.first) << account;
    EXPECT_EQ(notices, count.second) << account;
    EXPECT_EQ(locations, locationsWanted) << account;
    EXPECT_EQ(broadcasts, broadcastsWanted) << account;
  }
  EXPECT_EQ(backend.config().loginPort, backend.im().config().loginPort);
}

// The IM side knows the class (8101) as the relation data does: a message
// to the class reaches its teacher, both parents and the pupil.
TEST(DemoWorldTest, TheClassGroupHoldsEveryClassMember) {
  auto demo = run::DemoBackend::start(run::DemoBackend::Data::School);
  ASSERT_TRUE(demo.ok()) << demo.status().toString();
  auto& backend = **demo;
  std::set<std::uint32_t> everyone;
  for (const auto& person : backend.people()) everyone.insert(static_cast<std::uint32_t>(person.userId));
  EXPECT_EQ(backend.im().directory().groupMembers(8101), everyone);
}

// The family lists say what each person is to the list's owner: the pupil's
// lists his mother as "母亲", the mother's lists her son as "儿子".
TEST(DemoWorldTest, TheFamilyListsTagEachPersonWithWhatTheyAreToTheOwner) {
  auto demo = run::DemoBackend::start(run::DemoBackend::Data::School);
  ASSERT_TRUE(demo.ok()) << demo.status().toString();
  auto& backend = **demo;
  std::map<std::string, run::DemoPerson> people;
  for (const auto& person : backend.people()) people[person.account] = person;
  httplib::Client api("127.0.0.1", backend.config().apiPort);
  api.set_read_timeout(10, 0);
  const struct {
    const char* owner;
    const char* member;
    const char* tag;
  } cases[] = {{"pupil", "parent", "母亲"}, {"parent", "pupil", "儿子"}};
  for (const auto& c : cases) {
    const auto owner = backend.http().data().user(people[c.owner].userId);
    ASSERT_TRUE(owner) << c.owner;
    const httplib::Params oauth = {{"client_id", "100018"}, {"access_token", owner->accessToken},
                                   {"termtype", "2"},       {"scope", "all"},
                                   {"oauth_version", "2.0"}, {"openid", owner->openId}};
    const auto reply = api.Get(httplib::append_query_params("/v2/familys/get_my_familys", oauth));
    ASSERT_TRUE(reply) << c.owner;
    const auto body = rt::parseJson(reply->body);
    ASSERT_TRUE(body) << reply->body;
    const auto& family = (*body)["data"];
    ASSERT_EQ(family.size(), 1u) << reply->body;
    EXPECT_EQ(family[0]["userId"], people[c.member].userId) << c.owner;
    EXPECT_EQ(family[0]["realName"], people[c.member].name) << c.owner;
    EXPECT_EQ(SVFriendModel::stringForRelationRole(family[0]["relationRole"].get<int>()), c.tag) << c.owner;
  }
}

// Everyone's album opens onto photos: the album and photo calls carry the
// API's OAuth query, as the client sends them, and each photo's address
// answers a picture when loaded as it is given (the album screens add no
// query to it).
TEST(DemoWorldTest, EveryonesAlbumPhotosLoadFromTheirAddresses) {
  auto demo = run::DemoBackend::start(run::DemoBackend::Data::School);
  ASSERT_TRUE(demo.ok()) << demo.status().toString();
  auto& backend = **demo;
  httplib::Client api("127.0.0.1", backend.config().apiPort);
  api.set_read_timeout(10, 0);
  const auto& endpoints = backend.http().endpoints();
  for (const auto& person : backend.people()) {
    SCOPED_TRACE(person.account);
    const auto user = backend.http().data().user(person.userId);
    ASSERT_TRUE(user);
    httplib::Params asked = {{"client_id", "100018"}, {"access_token", user->accessToken},
                             {"termtype", "2"},       {"scope", "all"},
                             {"oauth_version", "2.0"}, {"openid", user->openId},
                             {"userId", std::to_string(person.userId)}};
    const auto albumsReply = api.Get(httplib::append_query_params("/v2/albums", asked));
    ASSERT_TRUE(albumsReply);
    const auto albums = rt::parseJson(albumsReply->body);
    ASSERT_TRUE(albums) << albumsReply->body;
    const rt::Json& albumList = (*albums)["data"]["albumList"];
    ASSERT_TRUE(albumList.is_array() && !albumList.empty()) << albumsReply->body;
    const rt::Json album = albumList[0];
    asked.emplace("albumId", rt::stringValue(album["albumId"]));
    const auto photosReply = api.Get(httplib::append_query_params("/v2/albums/photos", asked));
    ASSERT_TRUE(photosReply);
    const auto photos = rt::parseJson(photosReply->body);
    ASSERT_TRUE(photos) << photosReply->body;
    const rt::Json& list = (*photos)["data"]["photoList"];
    ASSERT_EQ(list.size(), static_cast<std::size_t>(run::DemoSpaces::kPhotosPerAlbum)) << photosReply->body;
    EXPECT_EQ(rt::stringValue(album["coverUrl"]), rt::stringValue(list[0]["photoUrl"]));
    for (const auto& photo : list) {
      const std::string address = rt::stringValue(photo["photoUrl"]);
      ASSERT_TRUE(address.starts_with(endpoints.imageBaseURL() + "/")) << address;
      httplib::Client images("127.0.0.1", endpoints.imagePort);
      const auto picture = images.Get(address.substr(endpoints.imageBaseURL().size()));
      ASSERT_TRUE(picture) << address;
      ASSERT_EQ(picture->status, 200) << address << ": " << picture->body;
      EXPECT_TRUE(ui::Image::imageWithData(picture->body).ok()) << address;
    }
  }
}

}  // namespace
