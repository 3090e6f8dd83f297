/*
 * Covers the detail page for photo broadcasts and notices: its lines, the thumbnail grid, the
 * local cache paths behind the pictures and the browser opened by a tap. A picture is named either
 * by a local name, for photos composed on this device, or by an address, a bar and a key, for
 * photos fetched from the file service. The page looks for a local file first, shows a default
 * image while there is none, and replaces it once a download arrives. Tests prepare the files or
 * the server's contents before they open the page, and the shared transfer queue is emptied after
 * each one.
 */
#include "chat/screens/broadcast/SVMoveBrowContenntViewController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/photo/SVDownImageModel.h"
#include "foundation/helpers/SVCommonServe.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "common/photo/SVBroadUploadImage.h"
#include "im/file/SVFileTransfer.h"
#include "im/session/SVKPManager.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/views/Button.h"
#include "relations/list/SVListDB.h"
#include "relations/model/SVFriendModel.h"
#include "tests/support/ScreenTest.h"

namespace {

// One article stands for one photo of a broadcast. The title and text shown on the page come from
// the first article, so later ones may leave theirs empty.
std::shared_ptr<SVArticleModel> article(const std::string& title, const std::string& text, const std::string& pic) {
  auto a = std::make_shared<SVArticleModel>();
  a->strTitle = title;
  a->strDescription = text;
  a->strPicUrl = pic;
  return a;
}

class SVMoveBrowContenntViewControllerTest : public screen_test::ScreenTest {
 protected:
  // Transfers of one test must not reach into the next one's stand-in.
  void TearDown() override {
    auto queue = SVFileTransfer::sharedInstance()->transferQueue();
    queue->cancelAllOperations();
    // Cancelling does not empty the queue at once; operations leave it as the main loop runs. The
    // wait is capped at five seconds so that a stuck transfer cannot hang the run.
    rt::RunLoop::main().runUntil([&] { return queue->operationCount() == 0; }, std::chrono::seconds(5));
    ScreenTest::TearDown();
  }
  std::shared_ptr<SVMoveBrowContenntViewController> open(const std::shared_ptr<MessageData>& message,
                                                         int type = 0) {
    auto screen = ui::ViewController::make<SVMoveBrowContenntViewController>();
    // Type 0 makes the page read the message's articles, type 1 its chatWork part. Type and
    // message both have to be set before the page is shown.
    screen->contenttype = type;
    screen->messageModel = message;
    return show(screen);
  }
  std::shared_ptr<MessageData> broadcast(int32_t from, std::vector<std::shared_ptr<SVArticleModel>> articles) {
    auto m = std::make_shared<MessageData>();
    m->userId = from;
    m->userName = "王老师";
    m->creatTime = 1700000000;
    m->contentType = 13;
    m->chatArticles.arrArticlesArray = std::move(articles);
    return m;
  }
  int32_t me() { return std::stoi(CurrentUser::currentUserId().value_or("0")); }
};

TEST_F(SVMoveBrowContenntViewControllerTest, ABroadcastWithoutPhotosShowsItsLinesAndNoGrid) {
  auto screen = open(broadcast(me() + 1, {article("春游", "明天/微笑出发", "")}));
  EXPECT_EQ(screen->navigationItem()->title(), "移动广播详情");
  EXPECT_EQ(screen->titleLabel()->text(), "春游");
  EXPECT_EQ(screen->name()->text(), "王老师");
  EXPECT_EQ(screen->creatTime()->text(), SVCommonServe::getTimeStringWith(1700000000, "yyyy.MM.dd"));
  // The date sits right after the sender's name, so its position depends on how wide the name came
  // out.
  EXPECT_EQ(screen->creatTime()->frame().origin.x, screen->name()->frame().size.width + 20);
  EXPECT_EQ(screen->imageAndTextView()->text(), "明天/微笑出发");
  EXPECT_EQ(screen->imageAndTextView()->type(), 1);
  EXPECT_FALSE(screen->picTableView());
  // Without a photo grid the text view is the last part, and the scrollable height ends exactly at
  // its bottom edge.
  EXPECT_EQ(screen->scrollView()->contentSize().height,
            screen->imageAndTextView()->frame().origin.y + screen->imageAndTextView()->frame().size.height);
}

TEST_F(SVMoveBrowContenntViewControllerTest, ANoticeShowsItsValidityAndASenderWithoutNameShowsTheId) {
  // The article list is empty because a notice takes its title and dates from chatWork. With no
  // name in the message and no friend stored under 4242 in this test, the id itself is shown.
  auto m = broadcast(4242, {});
  m->userName = "";
  m->chatWork.strTitle = "作业";
  m->chatWork.strDescription = "第一题";
  m->chatWork.lPublishTime = 1700000000;
  m->chatWork.lFinishTime = 1700600000;
  // Built by hand instead of through open(), because the title must be set before the page is
  // shown for it to replace the default one.
  auto screen = ui::ViewController::make<SVMoveBrowContenntViewController>();
  screen->contenttype = 1;
  screen->messageModel = m;
  screen->setTitle("数学作业");
  show(screen);
  EXPECT_EQ(screen->navigationItem()->title(), "数学作业");
  EXPECT_EQ(screen->name()->text(), "4242");
  EXPECT_EQ(screen->creatTime()->text(), SVCommonServe::getTimeStringWith(1700000000, "yyyy-MM-dd") + " - " +
                                             SVCommonServe::getTimeStringWith(1700600000, "yyyy-MM-dd"));
  EXPECT_EQ(screen->titleLabel()->text(), "作业");
  EXPECT_FALSE(screen->picTableView());
}

TEST_F(SVMoveBrowContenntViewControllerTest, AReceivedBroadcastNamesItsSenderAsTheRelationsDoAndHasABackArrow) {
  // The friend row must be stored before the page opens, since the page looks the sender's name up
  // by id when the message brings none.
  ASSERT_TRUE(SVListDB::shareListDB()->insertFriendWithFriend(SVFriendModel::createWithDictionary(
      {{"userId", "4243"}, {"groupId", SVFriendModel::kFriendsList}, {"groupOrClassType", 0}, {"userName", "林老师"}})));
  auto m = broadcast(4243, {article("运动会", "周五", "")});
  m->userName = "";  // a received message carries no name
  auto screen = open(m);
  EXPECT_EQ(screen->name()->text(), "林老师");
  auto item = screen->navigationItem()->leftBarButtonItem();
  ASSERT_TRUE(item);
  auto back = std::dynamic_pointer_cast<ui::Button>(item->customView());
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->imageForState(ui::ControlStateNormal)) << "the back button shows its arrow";
}

TEST_F(SVMoveBrowContenntViewControllerTest, TheSenderSeesTheThumbnailsWrittenWhenComposing) {
  std::vector<std::string> datas;
  for (int i = 0; i < 9; ++i)
    datas.push_back(ui::Image::imageWithColor(ui::Color::red(), {20, 20})->jpegData(1.0).value());
  // Writes the photos and their thumbnails into the media folder and returns the names in ipArray.
  // Those names, not addresses, are what a sender's own message carries.
  auto batch = SVDownImageModel::ImageUploadWithData(datas, std::vector<std::string>(9, "jpg"));
  std::vector<std::shared_ptr<SVArticleModel>> articles;
  // The list is still empty on the first pass, so just the first article gets the title.
  for (const auto& name : batch->ipArray) articles.push_back(article(articles.empty() ? "t" : "", "d", name));
  auto screen = open(broadcast(me(), articles));
  ASSERT_TRUE(screen->picTableView());
  // Three rows of four cells: the last row starts at 12 + 2 * 84 = 180, its 60-point picture ends
  // at 240, and a margin of 12 gives 252.
  EXPECT_EQ(screen->picTableView()->frame().size.height, 252);
  ASSERT_EQ(screen->arrayBtn().size(), 9u);
  for (int i = 0; i < 9; ++i) {
    auto picture = screen->arrayBtn()[static_cast<std::size_t>(i)];
    // Columns are 72 apart and rows 84, with integer division picking the row. Picture 5 is in
    // column 1 of row 1, so its origin is 84, 96.
    EXPECT_EQ(picture->frame(), (ui::Rect{12 + 72.0 * (i % 4), 12 + 84.0 * (i / 4), 60, 60}));
    EXPECT_EQ(picture->tag(), i);
    ASSERT_TRUE(picture->image());
    EXPECT_NE(picture->image()->name(), "main_defaultImage.png") << i;
  }
}

// The key after the bar becomes a path below mediaCache and the current user's id. A key that
// climbs out with dots gives no path, and neither does a name without a bar; in both cases the
// page keeps the default image.
TEST_F(SVMoveBrowContenntViewControllerTest, AReceiverFetchesMissingThumbnailsButNeverAnUnsafeKey) {
  EXPECT_EQ(SVMoveBrowContenntViewController::getMediaCachePath("127.0.0.1:9|2026/12/a.jpg"),
            "/mediaCache/" + CurrentUser::currentUserId().value_or("") + "/2026/12/a.jpg");
  EXPECT_FALSE(SVMoveBrowContenntViewController::getMediaCachePath("127.0.0.1:9|../../x.jpg"));
  EXPECT_FALSE(SVMoveBrowContenntViewController::getMediaCachePath("local-name.jpg"));

  auto screen = open(broadcast(me() + 1, {article("t", "d", "127.0.0.1:9|../../../escape.jpg"),
                                          article("", "", "no-address.jpg")}));
  ASSERT_EQ(screen->arrayBtn().size(), 2u);
  for (const auto& picture : screen->arrayBtn()) EXPECT_EQ(picture->image()->name(), "main_defaultImage.png");
  // This is where the key would lead if it were simply appended: from mediaCache and the user's
  // folder, three steps up end one level above the documents folder.
  EXPECT_FALSE(std::filesystem::exists(rt::Home::shared().documents() / ".." / "escape.jpg"));

  // A thumbnail already in the cache shows without a download.
  const auto folder = rt::Home::shared().documents() / "mediaCache" / CurrentUser::currentUserId().value_or("") / "k";
  std::filesystem::create_directories(folder);
  {
    // The inner block closes the stream, so the bytes are on disk before the page looks for the
    // thumbnail.
    std::ofstream out(folder / "b.jpg", std::ios::binary);
    out << ui::Image::imageWithColor(ui::Color::blue(), {10, 10})->jpegData(0.9).value();
  }
  auto cached = open(broadcast(me() + 1, {article("t", "d", "127.0.0.1:9|k/b.jpg")}));
  ASSERT_EQ(cached->arrayBtn().size(), 1u);
  EXPECT_NE(cached->arrayBtn()[0]->image()->name(), "main_defaultImage.png");
}

TEST_F(SVMoveBrowContenntViewControllerTest, TappingAPictureOpensTheBrowserOnItWithEveryPicture) {
  // One picture the sender composed (its file and thumbnail in the media
  // folder) and one received by address, whose thumbnail alone is cached.
  auto batch = SVDownImageModel::ImageUploadWithData(
      {ui::Image::imageWithColor(ui::Color::red(), {30, 20})->jpegData(1.0).value()}, {"jpg"});
  const std::string own = batch->ipArray.at(0);
  const std::string address = "127.0.0.1:9|k/c.jpg";
  const auto documents = rt::Home::shared().documents().string();
  const auto thumb = SVMoveBrowContenntViewController::getMediaCachePath(address);
  const auto big = SVMoveBrowContenntViewController::getMediaCachePathBigImg(address);
  ASSERT_TRUE(thumb && big);
  // The full picture is stored under the MD5 of its key, directly in the user's folder, while the
  // thumbnail keeps the key's own path. The two therefore do not collide for one address.
  EXPECT_EQ(*big, "/mediaCache/" + CurrentUser::currentUserId().value_or("") + "/" + rt::md5Hex("k/c.jpg"));
  std::filesystem::create_directories(std::filesystem::path(documents + *thumb).parent_path());
  {
    std::ofstream out(documents + *thumb, std::ios::binary);
    // The 12 by 12 size serves as a marker: the browser's low image is recognised by it further
    // down.
    out << ui::Image::imageWithColor(ui::Color::blue(), {12, 12})->jpegData(0.9).value();
  }
  auto screen = open(broadcast(me(), {article("t", "d", own), article("", "", address)}));
  ASSERT_EQ(screen->arrayBtn().size(), 2u);
  // The second picture is tapped, so a browser that ignored the tapped index and opened at 0 would
  // be caught.
  touch->tapView(screen->arrayBtn()[1]);
  rt::RunLoop::main().drain();

  auto browser = screen->browser();
  ASSERT_TRUE(browser);
  EXPECT_EQ(browser->view()->superview(), window) << "shown over the window";
  EXPECT_EQ(browser->currentPhotoIndex(), 1u);
  ASSERT_EQ(browser->photos().size(), 2u);
  const auto& mine = *browser->photos()[0];
  // A composed photo is found under its local name, while the received one gets a path that does
  // not exist yet plus the address to fetch it from.
  EXPECT_EQ(mine.localImg, SVDownImageModel::getUrl(own));
  ASSERT_TRUE(mine.lowImage);
  EXPECT_EQ(mine.lowImage->size(),
            ui::Image::imageWithContentsOfFile(SVDownImageModel::getThumbUrl(own)).value()->size())
      << "the thumbnail written when composing";
  const auto& received = *browser->photos()[1];
  EXPECT_EQ(received.localImg, documents + *big) << "the full picture's place, fetched from the address";
  ASSERT_TRUE(received.lowImage);
  EXPECT_EQ(received.lowImage->size(), (ui::Size{12, 12}));
  for (const auto& photo : browser->photos()) {
    EXPECT_TRUE(photo->requestType);
    // The photo's index has to lead back to the very thumbnail view it came from, not just to an
    // equal picture.
    EXPECT_EQ(photo->srcImageView(), screen->arrayBtn()[static_cast<std::size_t>(photo->index)]);
  }
  EXPECT_EQ(received.reqImage, address);
  EXPECT_EQ(received.chat.fromUserId, me());
}

// Keeps the outcome of an upload for the test to poll. A filled address means success; the failed
// flag lets the wait end early instead of running into its time limit.
class Uploaded : public SVBroadUploadImageDelegate {
 public:
  void uploadImageSuccess(const std::string& a, const std::string&) override { address = a; }
  void uploadImageFail(const std::string&, const rt::Status&) override { failed = true; }
  std::string address;
  bool failed = false;
};

TEST_F(SVMoveBrowContenntViewControllerTest, AReceiversFirstViewDownloadsTheThumbnailFromTheFileService) {
  // The file service's address arrives after the login.
  ASSERT_TRUE(rt::RunLoop::main().runUntil(
      [] { return SVKPManager::sharedInstance()->fileTransferEnterServerPort() != 0; }, std::chrono::seconds(10)));
  // A photo put on the stand-in's file service, as a sender's composer does.
  auto batch = SVDownImageModel::ImageUploadWithData(
      {ui::Image::imageWithColor(ui::Color::green(), {80, 60})->jpegData(0.9).value()}, {"jpg"});
  // The current user is the addressee because the same login later opens the page as the receiver.
  batch->toUserId = {me()};
  auto uploader = SVBroadUploadImage::create();
  auto listener = std::make_shared<Uploaded>();
  uploader->setDelegate(listener);
  uploader->uploadImg(batch);
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return !listener->address.empty() || listener->failed; },
                                           std::chrono::seconds(10)));
  // The wait ends on either outcome, so failure is ruled out here before the address is used.
  ASSERT_FALSE(listener->failed);

  const auto relative = SVMoveBrowContenntViewController::getMediaCachePath(listener->address);
  ASSERT_TRUE(relative);
  const std::string cached = rt::Home::shared().documents().string() + *relative;
  // The upload may leave a copy under the sender's own cache path: a receiver has none.
  std::filesystem::remove(cached);

  // The sender is given as another user, which makes the logged-in user a receiver and lets the
  // page fetch the thumbnail by its address.
  auto screen = open(broadcast(me() + 1, {article("t", "d", listener->address)}));
  ASSERT_EQ(screen->arrayBtn().size(), 1u);
  auto picture = screen->arrayBtn()[0];
  // The grid first shows the default image. The same picture view must change its image when the
  // download arrives, and the file must then lie at the expected cache path.
  ASSERT_TRUE(rt::RunLoop::main().runUntil(
      [&] { return picture->image()->name() != "main_defaultImage.png"; }, std::chrono::seconds(10)));
  EXPECT_TRUE(std::filesystem::exists(cached));
}

}  // namespace
