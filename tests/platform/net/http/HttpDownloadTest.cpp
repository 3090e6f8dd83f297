/*
 * Runs file downloads against a local test server and checks what ends up on disk. A body is first
 * written to a temporary file beside the destination and appears under the final name only once
 * complete; a test can plant a partial temporary file beforehand to try resuming. Each test sets
 * up a request, runs it to its end and then compares the files, the reported progress and the
 * headers the server logged. Byte limits and file errors are checked the same way.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/net/http/HttpRequest.h"
#include "tests/platform/net/http/HttpTestSupport.h"
#include "tests/support/TestHome.h"

namespace net_test {
namespace {

// A missing file reads as an empty string, so the tests check existence separately where it
// matters.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class HttpDownloadTest : public HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    // The bytes run through 251 different values before repeating. As 100000 is not a multiple of
    // 251, a resumed part joined at the wrong place shows up, for instance one that starts again
    // from byte 0.
    for (long i = 0; i < 300000; ++i) content.push_back(static_cast<char>((i * 7919) % 251));
    server->putResource("/voice/a.mp3", content);
    destination = testing_support::currentTestHome() / "Documents" / "a.mp3";
    // Only the folder is made; neither the destination nor the temporary file exists when a test
    // begins.
    std::filesystem::create_directories(destination.parent_path());
  }

  // Returns the request unstarted, so that a test can still set limits, paths or a delegate on it.
  std::shared_ptr<net::HttpRequest> download(const std::string& path, bool resume) {
    auto request =
        net::HttpRequest::requestWithURL(net::appendQuery(server->endpoints().resourceBaseURL() + path, fileOAuth()));
    request->setDownloadDestinationPath(destination.string());
    request->setAllowResumeForFileDownloads(resume);
    // The block writes into the fixture, so the request must have ended before the fixture goes.
    // Entries of several requests in one test follow each other in the same list.
    request->setDownloadProgressBlock([this](net::HttpRequest&, std::int64_t done, std::int64_t total) {
      progress.emplace_back(done, total);
    });
    return request;
  }
  // Has to match the request's own default path, since the tests plant partial files here. The
  // first test compares the two.
  std::filesystem::path temporary() const { return destination.string() + ".temp"; }

  std::string content;
  std::filesystem::path destination;
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
};

TEST_F(HttpDownloadTest, DownloadGoesThroughTheTemporaryFileToTheDestination) {
  auto request = download("/voice/a.mp3", false);
  EXPECT_EQ(request->temporaryFileDownloadPath(), temporary().string());
  runToEnd(request);

  ASSERT_TRUE(request->error().ok()) << request->error().toString();
  EXPECT_EQ(request->responseStatusCode(), 200);
  EXPECT_EQ(readFile(destination), content);
  EXPECT_FALSE(std::filesystem::exists(temporary()));
  // A body that goes to a file is not kept in memory as well.
  EXPECT_TRUE(request->responseData().empty());
  const auto size = static_cast<std::int64_t>(content.size());
  ASSERT_FALSE(progress.empty());
  // Strictly growing: no count is reported twice and none goes back.
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i].first, progress[i - 1].first);
  EXPECT_EQ(progress.back(), std::make_pair(size, size));
  EXPECT_EQ(request->totalBytesRead(), size);
}

TEST_F(HttpDownloadTest, ResumeContinuesTheTemporaryFileFromItsSize) {
  // The first third of the real content, so that appending the other 200000 bytes gives exactly
  // the whole.
  writeFile(temporary(), content.substr(0, 100000));
  auto request = download("/voice/a.mp3", true);
  runToEnd(request);

  ASSERT_TRUE(request->error().ok()) << request->error().toString();
  // 206 is the reply for part of a resource. It tells the client that the body continues the file
  // and does not replace it.
  EXPECT_EQ(request->responseStatusCode(), 206);
  EXPECT_EQ(server->log().entries().back().header("Range"), "bytes=100000-");
  EXPECT_EQ(readFile(destination), content);
  EXPECT_FALSE(std::filesystem::exists(temporary()));
  ASSERT_FALSE(progress.empty());
  for (const auto& [done, total] : progress) {
    EXPECT_GE(done, 100000) << "the bytes the file had count";
    // The total is the size of the finished file, 300000, and not the 200000 bytes still to come.
    EXPECT_EQ(total, static_cast<std::int64_t>(content.size()));
  }
  EXPECT_EQ(progress.back().first, static_cast<std::int64_t>(content.size()));
}

TEST_F(HttpDownloadTest, WithoutResumeTheTemporaryFileStartsOver) {
  // These bytes are no beginning of the content, so the comparison below fails if anything of them
  // survives.
  writeFile(temporary(), "stale partial bytes");
  auto request = download("/voice/a.mp3", false);
  runToEnd(request);
  EXPECT_FALSE(server->log().entries().back().header("Range").has_value());
  EXPECT_EQ(readFile(destination), content);
}

TEST_F(HttpDownloadTest, ServerIgnoringTheRangeRestartsTheFile) {
  // This route pays no attention to the Range header and sends the whole body with status 200.
  server->api().route("GET", "/whole", [](const backend::HttpCall&) {
    return backend::HttpReply::bytes("the whole file", "application/octet-stream");
  });
  writeFile(temporary(), "stale");
  auto request = net::HttpRequest::requestWithURL(apiURL("/whole"));
  request->setDownloadDestinationPath(destination.string());
  request->setAllowResumeForFileDownloads(true);
  runToEnd(request);
  // The five bytes of "stale" make the request start at 5. With a 200 the body begins at byte 0,
  // so the file must be emptied first, or it would read "stalethe whole file".
  EXPECT_EQ(server->log().entries().back().header("Range"), "bytes=5-");
  EXPECT_EQ(request->responseStatusCode(), 200);
  EXPECT_EQ(readFile(destination), "the whole file");
}

TEST_F(HttpDownloadTest, ErrorRepliesLeaveTheFilesAlone) {
  struct Case {
    std::string name;
    std::string path;
    std::string partial;
    int status;
    bool partialKept;
  };
  // A 404 says nothing about the part on disk, so it stays. With 300005 bytes the range starts
  // past the end, the server answers 416, and that part is removed because it can't be continued.
  const Case cases[] = {
      {"missing resource", "/voice/none.mp3", "partial", 404, true},
      {"range past the end", "/voice/a.mp3", content + "extra", 416, false},
  };
  for (const auto& c : cases) {
    // Clears what an earlier case may have left, so that the existence check speaks for this case
    // alone.
    std::filesystem::remove(destination);
    writeFile(temporary(), c.partial);
    auto request = download(c.path, true);
    runToEnd(request);
    // A reply with an error status still counts as a request that worked; callers have to look at
    // the status code.
    EXPECT_TRUE(request->error().ok()) << c.name;
    EXPECT_EQ(request->responseStatusCode(), c.status) << c.name;
    EXPECT_FALSE(std::filesystem::exists(destination)) << c.name;
    EXPECT_EQ(std::filesystem::exists(temporary()), c.partialKept) << c.name;
    if (c.partialKept) {
      EXPECT_EQ(readFile(temporary()), c.partial) << c.name;
    }
  }
  auto missing = download("/voice/none.mp3", false);
  runToEnd(missing);
  // The body of an error reply can be read from the request even though a destination file was
  // set.
  EXPECT_EQ(missing->responseString(), "Not Found");
}

TEST_F(HttpDownloadTest, BodiesPastTheirLimitFailAsTooLargeAndLeaveNoFile) {
  // 300,000 bytes, with a Content-Length ("/fixed") or streamed in chunks without one ("/streamed").
  server->api().route("GET", "/fixed", [this](const backend::HttpCall&) {
    return backend::HttpReply::bytes(content, "application/octet-stream");
  });
  server->api().route("GET", "/streamed", [this](const backend::HttpCall&) {
    auto reply = backend::HttpReply::bytes(content, "application/octet-stream");
    // Without an announced length the client can't refuse up front and has to count the bytes as
    // they come.
    reply.chunked = true;
    return reply;
  });
  struct Case {
    const char* name;
    const char* path;
    bool toFile;
    std::int64_t limit;
    // The limit itself is still allowed: 300000 bytes pass a limit of 300000 and fail one of
    // 299999.
    bool refused;
  };
  const Case cases[] = {
      {"announced, in memory", "/fixed", false, 299999, true},
      {"streamed, in memory", "/streamed", false, 299999, true},
      {"announced, to a file", "/fixed", true, 299999, true},
      {"streamed, to a file", "/streamed", true, 100000, true},
      {"exactly the limit, streamed to a file", "/streamed", true, 300000, false},
      {"exactly the limit, in memory", "/fixed", false, 300000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(destination);
    auto request = net::HttpRequest::requestWithURL(apiURL(c.path));
    // There are two separate limits, one for bodies written to a file and one for bodies kept in
    // memory.
    if (c.toFile) {
      request->setDownloadDestinationPath(destination.string());
      request->setMaxDownloadFileBytes(c.limit);
    } else {
      request->setMaxResponseDataBytes(c.limit);
    }
    auto delegate = std::make_shared<RecordingDelegate>();
    request->setDelegate(delegate);
    runToEnd(request);
    // Reaching the limit in the middle of a body must still end the request just once.
    EXPECT_EQ(delegate->ends(), 1);
    if (!c.refused) {
      EXPECT_TRUE(request->error().ok()) << request->error().toString();
      EXPECT_EQ(c.toFile ? readFile(destination) : request->responseData(), content);
      continue;
    }
    EXPECT_EQ(request->errorKind(), net::HttpErrorKind::TooLarge) << request->error().toString();
    EXPECT_NE(request->error().message().find("larger than the limit of " + std::to_string(c.limit) + " bytes"),
              std::string::npos)
        << request->error().message();
    // The part received before the refusal is dropped too, in memory and in both files.
    EXPECT_TRUE(request->responseData().empty());
    EXPECT_FALSE(std::filesystem::exists(destination));
    EXPECT_FALSE(std::filesystem::exists(temporary()));
  }
}

TEST_F(HttpDownloadTest, AResumedDownloadCountsTheBytesItHadAgainstTheLimit) {
  writeFile(temporary(), content.substr(0, 100000));
  auto request = download("/voice/a.mp3", true);
  // Neither number alone is above 250000, so the request is refused only if the two are added.
  request->setMaxDownloadFileBytes(250000);  // 100,000 kept + 200,000 announced
  runToEnd(request);
  EXPECT_EQ(request->errorKind(), net::HttpErrorKind::TooLarge) << request->error().toString();
  EXPECT_EQ(server->log().entries().back().header("Range"), "bytes=100000-");
  EXPECT_FALSE(std::filesystem::exists(temporary())) << "a part that can never complete is not kept";
  EXPECT_FALSE(std::filesystem::exists(destination));

  // The refused run removed its part, so this one fetches the file from the beginning.
  auto unbounded = download("/voice/a.mp3", true);
  // Zero means no limit.
  unbounded->setMaxDownloadFileBytes(0);
  runToEnd(unbounded);
  EXPECT_TRUE(unbounded->error().ok());
  EXPECT_EQ(readFile(destination), content);
}

TEST_F(HttpDownloadTest, UnwritableTemporaryFileFailsAsFileError) {
  auto request = download("/voice/a.mp3", false);
  // The folders above this path don't exist, so the temporary file can't be opened.
  request->setTemporaryFileDownloadPath((testing_support::currentTestHome() / "no" / "such" / "dir.temp").string());
  auto delegate = std::make_shared<RecordingDelegate>();
  request->setDelegate(delegate);
  runToEnd(request);
  // Failing on the local file must still reach the delegate, and only once.
  EXPECT_EQ(delegate->ends(), 1);
  EXPECT_EQ(request->errorKind(), net::HttpErrorKind::FileError);
  EXPECT_FALSE(std::filesystem::exists(destination));
}

}  // namespace
}  // namespace net_test
