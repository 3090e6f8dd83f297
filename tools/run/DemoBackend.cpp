/*
 * Brings up the HTTP and IM servers, fills them with demo data and installs further services on
 * the HTTP side. start() keeps a fixed order: both servers must exist before seeding writes into
 * them, people_ must be filled before the location and desk steps read it, and fillEndpoints needs
 * the servers to report their ports. seedTwoFriends makes its two accounts itself, while the other
 * data sets come from DemoWorld.
 */
#include "tools/run/DemoBackend.h"

#include "proto/ChatContent.h"
#include "tools/backend/http/routes/LocationRoutes.h"
#include "tools/run/DemoLocation.h"
#include "tools/run/DemoDesk.h"
#include "tools/backend/http/routes/AppSystemRoutes.h"
#include "tools/backend/http/routes/PortalVideoRoutes.h"
#include "tools/backend/http/routes/MeRoutes.h"
#include "tools/backend/http/routes/PictureRoutes.h"
#include "tools/backend/http/routes/QrCardRoutes.h"
#include "tools/backend/http/routes/RelationRoutes.h"
#include "tools/backend/http/routes/RelationSearchRoutes.h"
#include "tools/backend/http/routes/UploadedFileRoutes.h"

namespace run {

namespace {

// The accounts made by demoUser and the credentials put in config_ both take this value, so a
// client logging in with config() matches what was stored.
constexpr const char* kPassword = "kelpa-demo";

backend::BackendUser demoUser(const std::string& account, const std::string& realName, int sex) {
  backend::BackendUser user;
  user.userName = account;
  user.password = kPassword;
  user.realName = realName;
  user.sex = sex;
  user.schools = rt::Json::array({{{"schoolId", "3001"},
                                   {"schoolName", "Harbour Lane Primary School"},
                                   {"schoolAvatar", ""},
                                   {"schoolMaster", "Ms Reed"},
                                   {"areaCode", "0571"},
                                   {"phone", "0571-5550100"},
                                   {"classList", rt::Json::array()}}});
  return user;
}

}  // namespace

// When a server fails to start, its status is returned as it came. If that is the IM side, the
// HTTP back end already started is destroyed with the local that owns it.
rt::Result<std::unique_ptr<DemoBackend>> DemoBackend::start(Data data, const Ports& ports) {
  backend::HttpBackend::Config httpConfig;
  httpConfig.ports = ports.http;
  auto http = backend::HttpBackend::start(httpConfig);
  if (!http.ok()) return http.status();
  auto im = backend::ImBackend::start(ports.im);
  if (!im.ok()) return im.status();
  auto demo = std::make_unique<DemoBackend>(std::move(*im), std::move(*http));
  if (data != Data::TwoFriends) {
    demo->people_ = DemoWorld::seed(*demo->http_, *demo->im_, data == Data::School);
  } else {
    demo->seedTwoFriends();
  }
  // The QR cards of the me tab, on the image host whose card links the scanner resolves.
  backend::MeRoutes::install(*demo->http_, backend::QrCardRoutes::install(*demo->http_));
  // The location service: the pupil is bound to the mother, who drew a safe
  // range of 500 m around the school, so the pupil's alerts reach her.
  auto location = backend::LocationRoutes::install(*demo->http_, backend::LocationRoutes::imPusher(*demo->im_));
  // Zero stands for not found. With the two friends people_ is empty, so both stay zero and no
  // location is seeded; the desk further down then gets an empty list of people.
  std::int64_t mother = 0, pupil = 0;
  for (const auto& person : demo->people_) {
    if (person.account == "parent") mother = person.userId;
    if (person.account == "pupil") pupil = person.userId;
  }
  if (mother != 0 && pupil != 0) DemoLocation::seed(*location, mother, pupil);
  demo->location_ = location;
  // The study desk's apps: the app centre, the school's recommendations, each person's desk.
  auto desk = backend::AppSystemRoutes::install(*demo->http_);
  std::vector<std::int64_t> deskPeople;
  for (const auto& person : demo->people_) deskPeople.push_back(person.userId);
  auto deskIcons = backend::PictureRoutes::install(*demo->http_);
  DemoDesk::seed(*desk, *deskIcons, demo->http_->endpoints().webBaseURL(), "301", deskPeople);
  // The children's portal's video host, for the portal page's video upload.
  backend::PortalVideoRoutes::install(*demo->http_);
  // Photos posted from the phones, served where their posts address them.
  backend::UploadedFileRoutes::install(*demo->http_, demo->im_->fileService());
  demo->fillEndpoints();
  return demo;
}

DemoBackend::Ports DemoBackend::ports() const {
  const auto& endpoints = http_->endpoints();
  Ports ports;
  // The values are matched by position to the fields of the HTTP Ports struct, so a change of
  // order there must be made here too. Passing the result to start() asks for the same ports
  // again.
  ports.http = {endpoints.apiPort,  endpoints.graphPort,        endpoints.uploadPort, endpoints.imagePort,
                endpoints.registrationPort, endpoints.resourcePort, endpoints.webPort};
  ports.im = im_->config();
  return ports;
}

void DemoBackend::seedTwoFriends() {
  // The two accounts are added on the HTTP side only; the IM directory is handed that side's
  // shared data so that both work with the same users.
  im_->directory().shareAccounts(http_->sharedData());
  const auto sender = http_->data().addUser(demoUser("alice", "Alice", 2));
  const auto receiver = http_->data().addUser(demoUser("bob", "Bob", 1));
  // The ids are kept in 32 bits here, so the cast leaves an id whole only while it is below 2^32.
  senderId_ = static_cast<std::uint32_t>(sender.userId);
  receiverId_ = static_cast<std::uint32_t>(receiver.userId);

  auto relations = backend::RelationRoutes::install(*http_);
  DemoWorld::joinGroups(*im_, relations);
  relations->addDemoRelations(sender, receiver);
  auto search = backend::RelationSearchRoutes::install(*http_);
  for (const auto* user : {&sender, &receiver}) {
    search->addPerson({{"userId", user->userId}, {"userName", user->realName}, {"sex", user->sex}});
  }
  search->addSchool({{"schoolId", 301}, {"schoolName", "实验小学"}, {"periodID", 1}});
  search->addClass({{"classId", 8101}, {"className", "三年级二班"}, {"schoolId", 301}});
  search->addGroup({{"groupId", 9101}, {"groupName", "英语角"}, {"schoolId", 301}});
  config_.sender = {sender.userName, kPassword};
  config_.receiver = {receiver.userName, kPassword};
}

void DemoBackend::fillEndpoints() {
  const auto& im = im_->config();
  const auto& endpoints = http_->endpoints();
  config_.imEntryHost = im.host;
  config_.loginPort = im.loginPort;
  config_.serverListPort = im.serverListPort;
  config_.fileEntryPort = im.fileEntryPort;
  config_.apiHost = endpoints.host;
  config_.apiPort = static_cast<std::uint16_t>(endpoints.apiPort);
  // Only this base URL gets a slash added; the others are stored as the endpoints give them.
  config_.graphBaseURL = endpoints.graphBaseURL() + "/";
  config_.uploadBaseURL = endpoints.uploadBaseURL();
  config_.avatarBaseURL = endpoints.imageBaseURL();
  config_.registrationBaseURL = endpoints.registrationBaseURL();
  config_.siteBaseURL = endpoints.webBaseURL();
}

// Returns a copy of the first message, in the directory's order, whose text equals `text` exactly.
// Content that cannot be decoded or is of another kind is passed over, and no match gives nullopt,
// so a caller can ask again until the message is stored.
std::optional<backend::ImStoredMessage> DemoBackend::storedMessage(const std::string& text) const {
  for (const auto& message : im_->directory().messages()) {
    const auto content = wire::ChatContent::decode(message.content);
    if (!content.ok()) continue;
    const auto* body = content->bodyAs<wire::TextInfo>();
    if (body && body->content() == text) return message;
  }
  return std::nullopt;
}

}  // namespace run
