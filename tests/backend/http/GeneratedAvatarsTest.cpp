/*
 * Starts a real backend on local ports, registers a class, a group, a discussion and a public
 * account, and checks which avatar addresses the lists hand out and what those addresses serve.
 * Entries go in through the relation routes, come back through the API with an OAuth query, and
 * their addresses are gathered in a fixed order that the later index checks rely on. Each address
 * is then fetched and decoded with cairo, so that both the encoded bytes and one background pixel
 * can be compared. A second test needs no server and checks how initials are chosen.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <cairo.h>

#include <cstring>
#include <set>
#include <string>

#include "tools/backend/http/AvatarPainter.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/RelationRoutes.h"

namespace {

// A failed fetch leaves these defaults, so a width of 0 or empty bytes tells a failure from a
// picture.
struct Png {
  int width = 0, height = 0;
  std::uint32_t ground = 0;  // a pixel of the disc, clear of the letters
  std::string bytes;
};

// Cairo calls this repeatedly while decoding and expects exactly the length it asks for. The
// closure is a view that shrinks from the front as a read cursor, so the body behind it must
// outlive the decoding. Running short is reported as an error, which turns a truncated picture
// into a failed surface.
cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
  auto* rest = static_cast<std::string_view*>(closure);
  if (rest->size() < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, rest->data(), length);
  rest->remove_prefix(length);
  return CAIRO_STATUS_SUCCESS;
}

// The picture an address serves, decoded; empty when it is no PNG.
Png fetch(const std::string& address) {
  const auto slash = address.find('/', std::string("http://").size());
  httplib::Client client(address.substr(0, slash));
  auto reply = client.Get(address.substr(slash));
  if (!reply || reply->status != 200) return {};
  std::string_view rest = reply->body;
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(&readPng, &rest);
  Png png;
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    png.width = cairo_image_surface_get_width(surface);
    png.height = cairo_image_surface_get_height(surface);
    // Rows lie stride bytes apart, which can be more than the width times four, so the row is
    // reached in bytes before pixels are indexed.
    const auto* row = cairo_image_surface_get_data(surface) + 8 * cairo_image_surface_get_stride(surface);
    png.ground = reinterpret_cast<const std::uint32_t*>(row)[png.width / 2];
    png.bytes = reply->body;
  }
  // Cairo returns a surface object even on failure, so it is destroyed on both paths.
  cairo_surface_destroy(surface);
  return png;
}

class GeneratedAvatarsTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so tests can use the server without
  // checking it.
  void SetUp() override {
    auto started = backend::HttpBackend::start();
    ASSERT_TRUE(started.ok()) << started.status().toString();
    server = std::move(started.value());
  }
  std::unique_ptr<backend::HttpBackend> server;
};

// Every person, class, group, discussion and account the stand-in lists
// without a picture gets the address of one of its own, which serves a real
// PNG; a picture an entry names stays.
TEST_F(GeneratedAvatarsTest, EveryEntryGetsAPictureOfItsOwn) {
  backend::BackendUser seed;
  seed.realName = "林老师";
  const auto teacher = server->data().addUser(seed);
  auto relations = backend::RelationRoutes::install(*server);
  // The teacher is also a member, to compare both addresses. Three entries have no picture, one of
  // them naming itself by userName alone, and the fourth brings its own.
  relations->setClassMembers("8101", rt::Json::array({{{"userId", teacher.userId}, {"realName", "林老师"}},
                                                      {{"userId", 10002}, {"realName", "王妈妈"}},
                                                      {{"userId", 10003}, {"userName", "李爸爸"}},
                                                      {{"userId", 10004}, {"realName", "王小明"},
                                                       {"avatar", "http://elsewhere/own.png"}}}));
  relations->setClasses(teacher.userId, rt::Json::array({{{"classId", "8101"}, {"className", "三年级二班"}}}));
  relations->setGroups(teacher.userId, rt::Json::array({{{"groupId", "500"}, {"groupName", "数学兴趣组"}}}));
  relations->setDiscussions(teacher.userId, rt::Json::array({{{"groupId", "900"}, {"groupName", "家长会"}}}));
  relations->setPublics(1, rt::Json::array({{{"publicId", 6001}, {"publicName", "学校通知"}}}));

  // The lists as the client reads them.
  httplib::Client api("127.0.0.1", server->endpoints().apiPort);
  const httplib::Params oauth{{"client_id", "100018"}, {"access_token", teacher.accessToken}, {"termtype", "2"},
                              {"scope", "all"}, {"oauth_version", "2.0"}, {"openid", teacher.openId}};
  auto list = [&](const std::string& path, httplib::Params params) {
    // The parameters are taken by value, so adding the OAuth fields changes this call's copy
    // alone.
    params.insert(oauth.begin(), oauth.end());
    auto reply = api.Get(httplib::append_query_params(path, params));
    EXPECT_TRUE(reply && reply->status == 200) << path;
    return reply ? rt::Json::parse(reply->body, nullptr, false)["data"] : rt::Json();
  };
  std::vector<std::string> addresses{teacher.profile["avatar"].get<std::string>()};
  const rt::Json members = list("/v2/classes/members", {{"classid", "8101"}});
  ASSERT_EQ(members.size(), 4U);
  for (const auto& member : members) addresses.push_back(member["avatar"].get<std::string>());
  EXPECT_EQ(addresses.back(), "http://elsewhere/own.png") << "an entry's own picture stays";
  addresses.pop_back();
  addresses.push_back(list("/v2/classes/mine", {})[0]["classAvatar"].get<std::string>());
  addresses.push_back(list("/v2/groups/get_my_groups", {})[0]["groupAvatar"].get<std::string>());
  addresses.push_back(list("/v2/discu/get_my_discu", {})[0]["groupAvatar"].get<std::string>());
  addresses.push_back(list("/v2/publicnum/get", {{"type", "1"}})[0]["avatar"].get<std::string>());

  const std::string base = server->endpoints().imageBaseURL() + "/avatars/";
  EXPECT_EQ(addresses[0], base + "person/" + std::to_string(teacher.userId) + ".png");
  EXPECT_EQ(addresses[1], addresses[0]) << "one person, one picture";
  // The teacher's address is in the list twice; left in, the sets below would hold seven entries
  // against eight addresses.
  addresses.erase(addresses.begin() + 1);
  std::set<std::string> pictures;
  std::set<std::uint32_t> discs;
  for (const auto& address : addresses) {
    const Png png = fetch(address);
    // A failed fetch has width 0 and stops the test here, before an empty picture gets into the
    // sets.
    ASSERT_EQ(png.width, backend::AvatarPainter::kSize) << address;
    EXPECT_EQ(png.height, backend::AvatarPainter::kSize);
    pictures.insert(png.bytes);
    discs.insert(png.ground);
  }
  EXPECT_EQ(pictures.size(), addresses.size()) << "a picture per person, class, group, discussion and account";
  EXPECT_EQ(discs.size(), addresses.size()) << "each on a disc of its own colour";
  // Only what was given out is served.
  EXPECT_TRUE(fetch(base + "person/10004.png").bytes.empty());
  // User 10004 brought a picture and 99999 is in no list, so neither address was handed out.
  EXPECT_TRUE(fetch(base + "person/99999.png").bytes.empty());
}

// A person gets one character and the other kinds two, counted as characters and not as UTF-8
// bytes. With an empty name the end of the id stands in: "10001" gives "01".
TEST(AvatarPainterTest, InitialsOfPeopleAndOfOtherNames) {
  EXPECT_EQ(backend::AvatarPainter::initials("person", "10001", "林老师"), "林");
  EXPECT_EQ(backend::AvatarPainter::initials("class", "8101", "三年级二班"), "三年");
  EXPECT_EQ(backend::AvatarPainter::initials("group", "500", "Maths"), "Ma");
  EXPECT_EQ(backend::AvatarPainter::initials("person", "10001", ""), "01");
}

}  // namespace
