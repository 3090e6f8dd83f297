#include <gtest/gtest.h>

#include "platform/net/http/HttpError.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/transfer/SVDownloadController.h"
#include "request/transfer/SVUploadController.h"
#include "tests/request/NotificationRecorder.h"
#include "tests/request/RequestTestSupport.h"

namespace request_test {
namespace {

using backend::HttpCall;
using backend::HttpFault;
using backend::HttpReply;

// What the callbacks heard, in order: "finish <tag>", "failed <tag> <code>", "end".
struct Reports {
  std::vector<std::string> lines;
  // Looks at the last line only, so a report that came after "end" would make this false again.
  bool ended() const { return !lines.empty() && lines.back() == "end"; }
};

// An item's data dictionary comes back with its reports, as the data argument of an upload's
// finish and as the request's userInfo elsewhere, so the tag tells which item a callback is about.
std::string tagOf(const rt::Json& data) { return rt::stringValue(rt::valueForKey(data, "tag")); }

class TransferTest : public StandInTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because the routes below are added to its server.
    StandInTest::SetUp();
    server->api().route("POST", "/upload", [](const HttpCall&) { return HttpReply::json({{"result", 0}}); });
    // The path is a regular expression, as the last argument says, and its one group is the key
    // into files: "/files/song.mp3" looks up "song.mp3". A name that is not in the map gets a 404
    // with a text body, which lets a test see that such a body is not kept as a download.
    server->api().route(
        "GET", R"(^/files/(.+)$)",
        [this](const HttpCall& call) {
          auto found = files.find(call.matches[0]);
          if (found == files.end()) return HttpReply::bytes("no such file", "text/plain", 404);
          return HttpReply::bytes(found->second, "application/octet-stream");
        },
        true);
  }
  std::string url(const std::string& path) const { return server->endpoints().apiBaseURL() + path; }
  std::filesystem::path documents() const { return rt::Home::shared().documents(); }
  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value and so
  // cannot stand in a function that returns a string.
  std::string writeFile(const std::string& name, const std::string& bytes) const {
    auto path = documents() / name;
    EXPECT_TRUE(rt::Files::writeAtomically(path, bytes).ok());
    return path.string();
  }

  std::map<std::string, std::string> files;  // read by the server threads, set before any request
};

// The file-name key gives the form field, "voice", and not the name of the file sent, which comes
// from the path. The note holds "&", "=" and spaces, characters that a URL-encoded body would have
// to escape, so a change of encoding would show in the logged form values.
rt::Json uploadItem(const std::string& tag, const std::string& url, const std::string& path) {
  return rt::Json{{SVUploadController::kURLKey, url},
                  {SVUploadController::kDataKey, {{"tag", tag}}},
                  {SVUploadController::kFilePathKey, path},
                  {SVUploadController::kFileNameKey, "voice"},
                  {SVUploadController::kParamsKey, {{"kind", "audio"}, {"note", "a&b = c"}}}};
}

TEST_F(TransferTest, UploadsOneAtATimeAndCountsOnlyTwoHundredsAsUploaded) {
  // The fault is what makes this path answer 500, as the fixture adds no route for it.
  server->faults().inject(HttpFault::Status500, "/upload-broken");
  const std::string file = writeFile("voice.mp3", "ID3 voice bytes");
  auto controller = SVUploadController::create();
  Reports reports;
  SVUploadController::Delegate delegate{
      [&](net::HttpRequest&, const rt::Json& data) { reports.lines.push_back("finish " + tagOf(data)); },
      [&](net::HttpRequest& request, const rt::Status& error) {
        reports.lines.push_back("failed " + tagOf(request.userInfo()) + " " + std::to_string(error.code()));
      },
      [&](net::HttpRequestQueue&) { reports.lines.push_back("end"); }};
  NotificationRecorder notes({SVUploadController::kFinishItemNotification, SVUploadController::kFailedItemNotification,
                              SVUploadController::kFinishQueueNotification});

  rt::Json items = rt::Json::array();
  items.push_back(uploadItem("sent", url("/upload"), file));
  // An item with an empty URL is dropped silently: its tag is in none of the expected lines, it
  // posts no notification, and the items after it still run.
  items.push_back(uploadItem("no url", "", file));
  // The path is never written, so this item fails on the phone's side and sends no request.
  items.push_back(uploadItem("missing file", url("/upload"), (documents() / "gone.mp3").string()));
  items.push_back(uploadItem("not found", url("/no-such-path"), file));
  items.push_back(uploadItem("server error", url("/upload-broken"), file));
  items.push_back(uploadItem("sent again", url("/upload"), file));
  controller->uploadFileForSequent(items, delegate);

  // The missing file is reported before the batch starts.
  EXPECT_EQ(reports.lines, std::vector<std::string>{"failed missing file 6"});
  ASSERT_TRUE(pumpUntil([&] { return reports.ended(); }));
  // Apart from the missing file, the reports follow the order of the items, and neither the 404
  // nor the 500 stops the queue. For these two the error code is the HTTP status.
  EXPECT_EQ(reports.lines, (std::vector<std::string>{"failed missing file 6", "finish sent", "failed not found 404",
                                                     "failed server error 500", "finish sent again", "end"}));
  // Five item reports and one for the queue. By index they are missing file, sent, not found,
  // server error, sent again and the end, which is why 3 is a failure and 4 a finish.
  ASSERT_EQ(notes.posted.size(), 6u);
  EXPECT_EQ(notes.posted[0].name, SVUploadController::kFailedItemNotification);
  // The item's data dictionary is the whole userInfo, with nothing added about the error.
  EXPECT_EQ(notes.posted[0].userInfo, (rt::Json{{"tag", "missing file"}}));
  EXPECT_EQ(notes.posted[3].name, SVUploadController::kFailedItemNotification);
  EXPECT_EQ(notes.posted[4].name, SVUploadController::kFinishItemNotification);
  EXPECT_EQ(notes.posted[5].name, SVUploadController::kFinishQueueNotification);
  EXPECT_TRUE(notes.posted[5].userInfo.is_null());

  // Each post is a multipart form with the file under its field and the values as they are.
  auto sent = server->log().entriesFor("/upload");
  // Only "sent" and "sent again" count here: the lookup is by the full path, so "/upload-broken"
  // is not among them. The assert guards the indexing that follows.
  ASSERT_EQ(sent.size(), 2u);
  ASSERT_NE(sent[0].file("voice"), nullptr);
  EXPECT_EQ(sent[0].file("voice")->content, "ID3 voice bytes");
  EXPECT_EQ(sent[0].file("voice")->fileName, "voice.mp3");
  EXPECT_EQ(sent[0].formValue("note"), "a&b = c");
  EXPECT_EQ(sent[0].formValue("kind"), "audio");
}

// With no item left to send, the failure and the end are both reported before the call returns, so
// the lines are compared without pumping. The finish callback may be null here because no item can
// succeed.
TEST_F(TransferTest, UploadBatchOfMissingFilesStillEnds) {
  auto controller = SVUploadController::create();
  Reports reports;
  controller->uploadFileForSequent(
      rt::Json::array({uploadItem("gone", url("/upload"), (documents() / "gone").string())}),
      {nullptr, [&](net::HttpRequest&, const rt::Status& error) { reports.lines.push_back(error.message()); },
       [&](net::HttpRequestQueue&) { reports.lines.push_back("end"); }});
  EXPECT_EQ(reports.lines, (std::vector<std::string>{"No file exists at " + (documents() / "gone").string(), "end"}));

  // An empty batch only resets.
  reports.lines.clear();
  controller->uploadFileForSequent(rt::Json::array(), {nullptr, nullptr, [&](net::HttpRequestQueue&) {
                                                         reports.lines.push_back("end");
                                                       }});
  // Unlike a batch whose files are all missing, an empty one reports no end, so a caller must not
  // wait for one.
  EXPECT_TRUE(reports.lines.empty());
}

// The path is the final destination; a partial download lies beside it under the same name with
// ".temp" added.
rt::Json downloadItem(const std::string& tag, const std::string& url, const std::string& path) {
  return rt::Json{{SVDownloadController::kURLKey, url},
                  {SVDownloadController::kDataKey, {{"tag", tag}}},
                  {SVDownloadController::kFilePathKey, path}};
}

TEST_F(TransferTest, DownloadsKeepOnlyTwoHundredBodiesAndResumeFromTheTemporaryFile) {
  // The text is 36 bytes, ten digits and then 26 letters, so a cut after ten bytes falls between
  // "9" and "a" and a wrong join would show.
  const std::string content = "0123456789abcdefghijklmnopqrstuvwxyz";
  files = {{"song.mp3", content}, {"resumed.mp3", content}};
  server->faults().inject(HttpFault::Status500, "/files/broken.mp3");
  const auto dir = documents();
  // An older copy at the destination of the failing item goes; a partial file resumes.
  writeFile("broken.mp3", "older copy");
  // The length of this file decides the range asked for: ten bytes are there, so the request
  // starts at offset 10.
  writeFile("resumed.mp3.temp", content.substr(0, 10));

  auto controller = SVDownloadController::create();
  Reports reports;
  std::vector<std::string> finishedPaths;
  SVDownloadController::Delegate delegate{
      [&](net::HttpRequest& request, const std::string& path) {
        reports.lines.push_back("finish " + tagOf(request.userInfo()));
        finishedPaths.push_back(path);
      },
      [&](net::HttpRequest& request, const rt::Status& error) {
        reports.lines.push_back("failed " + tagOf(request.userInfo()) + " " + std::to_string(error.code()));
      }};
  NotificationRecorder notes({SVDownloadController::kFinishItemNotification, SVDownloadController::kFailedItemNotification,
                              SVDownloadController::kFinishQueueNotification});

  // As with uploads, the item without a URL gives neither a callback nor a notification, so five
  // items make four reports.
  controller->downloadFileForSequent(
      rt::Json::array({downloadItem("song", url("/files/song.mp3"), (dir / "song.mp3").string()),
                       downloadItem("no url", "", (dir / "x").string()),
                       downloadItem("missing", url("/files/missing.mp3"), (dir / "missing.mp3").string()),
                       downloadItem("broken", url("/files/broken.mp3"), (dir / "broken.mp3").string()),
                       downloadItem("resumed", url("/files/resumed.mp3"), (dir / "resumed.mp3").string())}),
      delegate);
  ASSERT_TRUE(pumpUntil([&] { return notes.has(SVDownloadController::kFinishQueueNotification); }));

  EXPECT_EQ(reports.lines, (std::vector<std::string>{"finish song", "failed missing 404", "failed broken 500",
                                                     "finish resumed"}));
  EXPECT_EQ(finishedPaths, (std::vector<std::string>{(dir / "song.mp3").string(), (dir / "resumed.mp3").string()}));
  // A file that cannot be read turns into an empty string and fails the comparison instead of
  // ending the test.
  EXPECT_EQ(rt::Files::readAll(dir / "song.mp3").valueOr(""), content);
  // The ten bytes already there and the fetched rest must join to exactly 36 bytes; the whole body
  // added to the partial file would give 46.
  EXPECT_EQ(rt::Files::readAll(dir / "resumed.mp3").valueOr(""), content);
  // The 404 did carry a body, "no such file", and it must not end up at the destination.
  EXPECT_FALSE(rt::Files::exists(dir / "missing.mp3"));
  EXPECT_FALSE(rt::Files::exists(dir / "broken.mp3"));
  auto resumed = server->log().entriesFor("/files/resumed.mp3");
  // One request is enough to resume; there is no first try without a range.
  ASSERT_EQ(resumed.size(), 1u);
  EXPECT_EQ(resumed[0].header("Range"), "bytes=10-");
  EXPECT_EQ(notes.names(), (std::vector<std::string>{
                               SVDownloadController::kFinishItemNotification, SVDownloadController::kFailedItemNotification,
                               SVDownloadController::kFailedItemNotification, SVDownloadController::kFinishItemNotification,
                               SVDownloadController::kFinishQueueNotification}));
}

// The delay holds the first item in flight, so the second call finds one request running and one
// still queued. Both must go without a finish or a failure.
TEST_F(TransferTest, ASecondBatchCancelsWhatRemainsOfTheFirstWithoutAReport) {
  files = {{"slow.mp3", "slow"}, {"next.mp3", "next"}, {"fresh.mp3", "fresh"}};
  server->faults().inject(HttpFault::Delay, "/files/slow.mp3");
  const auto dir = documents();
  auto controller = SVDownloadController::create();
  Reports reports;
  SVDownloadController::Delegate delegate{
      [&](net::HttpRequest& request, const std::string&) { reports.lines.push_back("finish " + tagOf(request.userInfo())); },
      [&](net::HttpRequest& request, const rt::Status&) { reports.lines.push_back("failed " + tagOf(request.userInfo())); }};
  NotificationRecorder notes({SVDownloadController::kFinishQueueNotification});

  controller->downloadFileForSequent(
      rt::Json::array({downloadItem("slow", url("/files/slow.mp3"), (dir / "slow.mp3").string()),
                       downloadItem("next", url("/files/next.mp3"), (dir / "next.mp3").string())}),
      delegate);
  // Without this wait the second batch could replace the first before its request was under way,
  // and only queued items would be cancelled.
  ASSERT_TRUE(waitForRequests(1));
  controller->downloadFileForSequent(
      rt::Json::array({downloadItem("fresh", url("/files/fresh.mp3"), (dir / "fresh.mp3").string())}), delegate);
  // If the cancelled batch posted this notification too, the pump could stop before "fresh" was
  // done and the comparison below would fail.
  ASSERT_TRUE(pumpUntil([&] { return notes.has(SVDownloadController::kFinishQueueNotification); }));
  server->faults().clear();

  EXPECT_EQ(reports.lines, std::vector<std::string>{"finish fresh"});
  // The queued item never reached the server, and the running one left nothing at its destination.
  EXPECT_TRUE(server->log().entriesFor("/files/next.mp3").empty());
  EXPECT_FALSE(rt::Files::exists(dir / "slow.mp3"));
}

TEST_F(TransferTest, AnUploadFailingAtTransportLevelIsReportedWithItsError) {
  server->faults().inject(HttpFault::ResetConnection, "/upload");
  const std::string file = writeFile("photo.jpg", "jpeg");
  auto controller = SVUploadController::create();
  std::vector<long> failures;
  bool ended = false;
  controller->uploadFileForSequent(rt::Json::array({uploadItem("reset", url("/upload"), file)}),
                                   {nullptr, [&](net::HttpRequest&, const rt::Status& error) {
                                      // No HTTP status exists when the connection is reset, so the
                                      // code is an HttpErrorKind under the request error domain,
                                      // where the 404 and 500 above were statuses.
                                      EXPECT_EQ(error.domain(), net::kHttpRequestErrorDomain);
                                      failures.push_back(error.code());
                                    },
                                    [&](net::HttpRequestQueue&) { ended = true; }});
  ASSERT_TRUE(pumpUntil([&] { return ended; }));
  // Comparing the whole vector also shows that the failure is reported once only.
  EXPECT_EQ(failures, std::vector<long>{static_cast<long>(net::HttpErrorKind::ConnectionFailure)});
}

}  // namespace
}  // namespace request_test
