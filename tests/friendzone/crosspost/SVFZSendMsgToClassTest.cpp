/*
 * Runs the cross-post to the class circle by itself, against the test backend. The text and
 * attachments are set first, then one call starts the work: publishTalk, uploadAudio,
 * uploadImageWithData or, for photos not yet encoded, uploadImages. Files are written to the
 * upload folder, uploaded and then published by address. The end is one success or failure
 * notification, and the folder no longer holds the cross-post's files. A cross-post released
 * halfway must delete its files as well, but notify nobody.
 */
#include "friendzone/crosspost/SVFZSendMsgToClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "friendzone/FriendZoneServices.h"
#include "friendzone/data/SVFZImageUpload.h"
#include "friendzone/data/SVFZImageUploadModel.h"
#include "im/file/SVFileTransfer.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/routes/FriendZoneRoutes.h"
#include "tools/backend/im/ImFileService.h"

namespace {

namespace fs = std::filesystem;

// Collects the cross-post's notifications by name and gives access to what the backend stored. The
// base class sets up the server, so its SetUp runs first and its TearDown last.
class SVFZSendMsgToClassTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    installFriendZoneServices();
    routes = backend::FriendZoneRoutes::install(*server);
    auto& center = rt::NotificationCenter::defaultCenter();
    for (const char* name : {SVFZSendMsgToClass::kSucceededNotification, SVFZSendMsgToClass::kFailedNotification}) {
      // Both names go into one list in order of arrival, so a single comparison checks which
      // notification came and that it came once.
      center.addObserver(this, name, nullptr, [this, name](const rt::Notification&) { heard.push_back(name); });
    }
  }
  void TearDown() override {
    // The center is shared beyond this test, and the callbacks write to this fixture's heard, so
    // they must be removed before the fixture is destroyed.
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    server->faults().clear();
    ScreenTest::TearDown();
  }

  // Encoded JPEG data of a plain 24 by 16 picture; the color is what makes one picture's bytes
  // differ from another's.
  static std::string photo(const ui::Color& color) {
    return ui::Image::imageWithColor(color, {24, 16})->jpegData(0.9).value();
  }
  // The stored file a download address names.
  std::optional<backend::ImStoredFile> storedFile(const std::string& url) {
    // What follows the base address is the name the file service knows the file by. An address
    // that starts differently yields nothing, which fails the caller's check.
    const std::string base = SVFZImageUpload::downloadBase() + "/";
    if (!url.starts_with(base)) return std::nullopt;
    return im->fileService().file(url.substr(base.size()));
  }
  // Files of the upload folder.
  static std::size_t uploadFolderFiles() {
    // Pictures, thumbnails and recordings all count, as every entry of the folder adds one.
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(SVFZImageUploadModel::getRoot())) ++count;
    return count;
  }

  std::shared_ptr<backend::FriendZoneRoutes> routes;
  std::vector<std::string> heard;
};

TEST_F(SVFZSendMsgToClassTest, EachKindIsPublishedWithItsUploadedFilesWhichAreDeletedAfter) {
  const std::vector<std::string> pictures = {photo(ui::Color::red()), photo(ui::Color::blue())};
  const std::string note = SVFZImageUploadModel::getRoot() + "/recorded-note";
  ASSERT_TRUE(rt::Files::writeAtomically(note, std::string(5000, 'n')).ok());
  struct Case {
    const char* name;
    std::vector<std::string> images;
    std::vector<std::string> audios;
    // The kind expected at the backend: 502 for text, 504 for pictures, 505 for a voice note.
    // urlKey names the field with the file addresses and is null for text, which has none.
    int type;
    const char* urlKey;
    std::vector<std::string> uploaded;
  };
  const std::vector<Case> cases = {
      {"text", {}, {}, 502, nullptr, {}},
      {"pictures", pictures, {}, 504, "pic_url", pictures},
      {"voice note", {}, {note}, 505, "audio_url", {std::string(5000, 'n')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture lasts through all three rounds, so old notifications are cleared and posts are
    // counted from here.
    heard.clear();
    const std::size_t before = routes->classPosts().size();
    auto crossPost = SVFZSendMsgToClass::create();
    crossPost->classContent = std::string("班级 ") + c.name;
    crossPost->selectImages = c.images;
    crossPost->selectAudios = c.audios;
    // Each kind has its own starting call. Text has nothing to upload and goes straight to
    // publishing.
    if (!c.audios.empty()) {
      crossPost->uploadAudio();
    } else if (!c.images.empty()) {
      EXPECT_TRUE(crossPost->uploadImageWithData(c.images, std::vector<std::string>(c.images.size(), "jpg")));
    } else {
      crossPost->publishTalk();
    }
    ASSERT_TRUE(pumpUntil([&] { return !heard.empty(); }));
    ASSERT_EQ(heard, (std::vector<std::string>{SVFZSendMsgToClass::kSucceededNotification}));
    ASSERT_EQ(routes->classPosts().size(), before + 1);
    const rt::Json published = routes->classPosts().back();
    EXPECT_EQ(rt::intValue(published["type"]), c.type);
    EXPECT_EQ(published["content"], std::string("班级 ") + c.name);
    if (c.urlKey) {
      std::vector<std::string> urls;
      const std::string joined = rt::stringValue(published[c.urlKey]);
      // Splits the addresses at the commas: "a,b" gives "a", then starts again behind the comma
      // and gives "b", where no further comma ends the loop.
      for (std::size_t start = 0;;) {
        const auto comma = joined.find(',', start);
        urls.push_back(joined.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      ASSERT_EQ(urls.size(), c.uploaded.size());
      for (std::size_t i = 0; i < urls.size(); ++i) {
        auto file = storedFile(urls[i]);
        ASSERT_TRUE(file) << urls[i];
        // Comparing bytes at equal positions shows both that the content arrived whole and that
        // the order was kept.
        EXPECT_EQ(file->bytes, c.uploaded[i]) << "uploaded in order under the address published";
      }
    }
    EXPECT_EQ(uploadFolderFiles(), 1u) << "only the recording, its owner's, stays in the upload folder";
  }
  // The cross-post deletes what it wrote itself, not the recording it was given.
  EXPECT_TRUE(fs::exists(note));
}

TEST_F(SVFZSendMsgToClassTest, AFailedPublishIsReportedOnceAndStillDeletesTheFiles) {
  // Only the publishing request fails, so the picture is uploaded before the failure and there are
  // files to clean up.
  server->faults().inject(backend::HttpFault::Status500, "/v2/t/add_pic_url");
  auto crossPost = SVFZSendMsgToClass::create();
  crossPost->classContent = "失败";
  crossPost->selectImages = {photo(ui::Color::green())};
  ASSERT_TRUE(crossPost->uploadImageWithData(crossPost->selectImages, {"jpg"}));
  ASSERT_TRUE(pumpUntil([&] { return !heard.empty(); }));
  // Lets a second notification arrive, if there were one, before the list is compared.
  rt::RunLoop::main().drain();
  EXPECT_EQ(heard, (std::vector<std::string>{SVFZSendMsgToClass::kFailedNotification}));
  EXPECT_TRUE(routes->classPosts().empty());
  EXPECT_EQ(uploadFolderFiles(), 0u);
}

TEST_F(SVFZSendMsgToClassTest, PhotosAreEncodedTogetherOffTheMainThreadAndUploadedInPhotoOrder) {
  const std::vector<std::shared_ptr<ui::Image>> photos = {
      ui::Image::imageWithColor(ui::Color::red(), {40, 20}), ui::Image::imageWithColor(ui::Color::blue(), {30, 30}),
      ui::Image::imageWithColor(ui::Color::green(), {10, 50})};
  // The first photo's encoding ends only after the last one's (or at the
  // wait's bound, on a single core): a set made in the order the encodings
  // ended would come out of order.
  std::promise<void> lastEncoded;
  // Lets the first photo's encoding wait for the last one's. The wait is bounded, because with a
  // single worker the last encoding can't start until the first returns.
  std::shared_future<void> lastDone = lastEncoded.get_future().share();
  // Atomic because encodings may run on several threads at once.
  std::atomic<int> onMainThread{0};
  const auto mainThread = std::this_thread::get_id();
  // Photos are recognized by their address, so the batch has to pass on the very objects it was
  // given. The captured locals outlive the work, as the test pumps until the cross-post has
  // reported.
  auto encode = [&](const ui::Image& photo) {
    if (std::this_thread::get_id() == mainThread) ++onMainThread;
    std::string jpeg = photo.jpegData(1.0).value();
    if (&photo == photos[0].get()) (void)lastDone.wait_for(std::chrono::seconds(2));
    // A promise can be set only once, so this also relies on the last photo being encoded a single
    // time.
    if (&photo == photos[2].get()) lastEncoded.set_value();
    return jpeg;
  };
  std::vector<std::vector<std::string>> prepared;
  auto crossPost = SVFZSendMsgToClass::create();
  crossPost->classContent = "三张";
  // Called once for the whole batch, with the encoded photos in the order of the input.
  crossPost->uploadImages(photos, encode, [&](const std::vector<std::string>& datas) {
    prepared.push_back(datas);
    EXPECT_EQ(crossPost->uploadSet()->localUrls.size(), 3u) << "the set is made before the caller hears";
  });
  ASSERT_TRUE(pumpUntil([&] { return !heard.empty(); }));
  EXPECT_EQ(heard, (std::vector<std::string>{SVFZSendMsgToClass::kSucceededNotification}));
  EXPECT_EQ(onMainThread, 0);
  ASSERT_EQ(prepared.size(), 1u);
  ASSERT_EQ(prepared[0].size(), 3u);
  // The batch also fills selectImages, which the caller never set here.
  EXPECT_EQ(crossPost->selectImages, prepared[0]);
  for (std::size_t i = 0; i < photos.size(); ++i)
    EXPECT_EQ(prepared[0][i], photos[i]->jpegData(1.0).value()) << "photo " << i;
  EXPECT_EQ(crossPost->uploadSet()->thumbnails().size(), 3u);
  // Three different shapes, so a thumbnail in the wrong place would show by its suffix.
  const std::vector<std::string> sizes = {"_40x20", "_30x30", "_10x50"};
  for (std::size_t i = 0; i < sizes.size(); ++i)
    EXPECT_TRUE(crossPost->uploadSet()->thumbnails()[i].ends_with(sizes[i])) << crossPost->uploadSet()->thumbnails()[i];
  ASSERT_EQ(routes->classPosts().size(), 1u);
  const std::string joined = rt::stringValue(routes->classPosts().back()["pic_url"]);
  std::vector<std::string> uploaded;
  // Follows the published addresses back to the stored bytes, in the order in which they stand in
  // pic_url.
  for (std::size_t start = 0;;) {
    const auto comma = joined.find(',', start);
    auto file = storedFile(joined.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    ASSERT_TRUE(file);
    uploaded.push_back(file->bytes);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  EXPECT_EQ(uploaded, prepared[0]) << "published in photo order";
  EXPECT_EQ(uploadFolderFiles(), 0u);
}

TEST_F(SVFZSendMsgToClassTest, ACrossPostLetGoWhileItsPhotosAreWrittenDeletesThemAndReportsNothing) {
  std::vector<std::shared_ptr<ui::Image>> photos = {ui::Image::imageWithColor(ui::Color::red(), {20, 20}),
                                                    ui::Image::imageWithColor(ui::Color::blue(), {20, 20})};
  // Weak references don't keep the photos alive, so their expiry shows when the batch has let go
  // of them.
  std::vector<std::weak_ptr<ui::Image>> held(photos.begin(), photos.end());
  std::promise<void> gate;
  // Holds back the encodings until the cross-post is gone. The ten-second bound keeps a failing
  // test from hanging.
  std::shared_future<void> opened = gate.get_future().share();
  bool prepared = false;
  auto crossPost = SVFZSendMsgToClass::create();
  crossPost->uploadImages(
      photos,
      [opened](const ui::Image& photo) {
        (void)opened.wait_for(std::chrono::seconds(10));
        return photo.jpegData(1.0).value();
      },
      [&](const std::vector<std::string>&) { prepared = true; });
  // The test gives up its own references, leaving the batch as the one holder of the photos.
  photos.clear();
  // This must come before the gate opens, so that the encodings finish for a cross-post that no
  // longer exists.
  crossPost.reset();
  gate.set_value();
  // The batch lets its photos go once it is wholly over, main-queue part included.
  ASSERT_TRUE(pumpUntil([&] {
    return std::all_of(held.begin(), held.end(), [](const auto& photo) { return photo.expired(); });
  }));
  // Neither the caller's callback nor a notification may come from a cross-post that was released.
  EXPECT_FALSE(prepared);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(uploadFolderFiles(), 0u) << "nothing the batch wrote is left behind";
}

TEST_F(SVFZSendMsgToClassTest, ACrossPostLetGoWhileItUploadsDeletesItsFiles) {
  // The voice round comes last, because its note would otherwise add to the count of the picture
  // round.
  for (bool voice : {false, true}) {
    SCOPED_TRACE(voice ? "voice note" : "pictures");
    const std::string note = SVFZImageUploadModel::getRoot() + "/recorded-note";
    if (voice) {
      ASSERT_TRUE(rt::Files::writeAtomically(note, std::string(5000, 'n')).ok());
    }
    auto crossPost = SVFZSendMsgToClass::create();
    crossPost->classContent = "班级";
    if (voice) {
      crossPost->selectAudios = {note};
      crossPost->uploadAudio();
    } else {
      crossPost->selectImages = {photo(ui::Color::red()), photo(ui::Color::blue())};
      ASSERT_TRUE(crossPost->uploadImageWithData(crossPost->selectImages, {"jpg", "jpg"}));
    }
    // For voice these are the recording and the cross-post's own file, 1 + 1 = 2. For pictures
    // they are two pictures with a thumbnail each, 2 x 2 = 4.
    EXPECT_EQ(uploadFolderFiles(), voice ? 2u : 4u) << "its files, written before the first upload";
    // No loop has been pumped since the start, so the cross-post is released before it could
    // report an end.
    crossPost.reset();
    rt::RunLoop::main().drain();
    EXPECT_EQ(uploadFolderFiles(), voice ? 1u : 0u) << "only the recorder's own note is left";
    EXPECT_TRUE(heard.empty());
    // The recording belongs to the test, so the test removes it and leaves the folder empty.
    if (voice) (void)rt::Files::removeItem(note);
  }
}

}  // namespace
