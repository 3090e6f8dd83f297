/*
 * Runs uploads through the shared SVFileTransfer against the fixture's entry server and file
 * server. A test writes a local file, builds a model for it, hands it over and pumps until the
 * outcome has ended. The result is then read from the outcome, from the model's host and key
 * fields, and from what the servers stored or counted. Frame counts carry on from one upload to
 * the next, so tests take a reading first and compare the difference. Tests that depend on waits
 * use a manual clock, which they move themselves with advance().
 */
#include "im/file/SVFileTransferUploadTask.h"

#include "im/file/FileReference.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/dispatch/Clock.h"
#include "tests/im/file/FileTransferTestSupport.h"

namespace {

using UploadTest = FileTransferFixture;

// Head, blocks of 8,192 bytes and the finish reach the server; the model's key
// names the file server found through the entry point, and the server holds
// exactly the file's bytes (it checks size, MD5 and the first MiB's Adler-32).
TEST_F(UploadTest, SendsFilesOfEdgeSizesThroughTheEntryPoint) {
  struct Case {
    size_t size;
    size_t blocks;
  };
  // Blocks are the size divided by 8,192, rounded up: 20000 is two full blocks and 3,616 bytes, so
  // 3. The last two sizes sit just below and exactly at the first MiB; both need 128 blocks, the
  // former with a last block of 8,191 bytes. An empty file sends no block at all.
  const Case cases[] = {{0, 0}, {20000, 3}, {1048575, 128}, {1048576, 128}};
  unsigned seed = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string bytes = pattern(c.size, seed++);
    TransferOutcome outcome;
    const size_t before = framesOf(files_->fileServer(), wire::CommandId::UploadFile);
    auto m = uploadModel(outcome, writeFile("up-" + std::to_string(c.size) + ".jpg", bytes));
    SVFileTransfer::sharedInstance()->uploadFile(m);
    ASSERT_TRUE(pumpUntil([&] { return outcome.ended(); }));
    ASSERT_TRUE(outcome.succeeded) << (outcome.error ? outcome.error->toString() : "");
    EXPECT_EQ(m->fileHostName, files_->fileServer().host());
    EXPECT_EQ(m->fileHostPort, files_->fileServer().port());
    // The model's key is a full reference, host:port|key, while the server stores files under the
    // last part alone, so it has to be parsed before the lookup.
    auto reference = FileReference::parse(m->key);
    ASSERT_TRUE(reference);
    EXPECT_EQ(m->key, FileReference::format(m->fileHostName, m->fileHostPort, reference->key));
    auto stored = files_->file(reference->key);
    ASSERT_TRUE(stored);
    // Comparing inside EXPECT_TRUE keeps a failure from printing up to a MiB of bytes.
    EXPECT_TRUE(stored->bytes == bytes);
    // The two extra frames are the head and the finish, so the empty file takes 2 frames and the
    // one of 20000 bytes takes 5.
    EXPECT_EQ(framesOf(files_->fileServer(), wire::CommandId::UploadFile) - before, c.blocks + 2);
    EXPECT_TRUE(outcome.progress.empty());
    ASSERT_TRUE(waitForIdle());
  }
}

// The second upload uses a new model for the same path, so only the server can know that the bytes
// are already there. It must end with the same key after a single frame, with no blocks and no
// finish.
TEST_F(UploadTest, FileTheServerHoldsIsAnsweredByTheHeadAlone) {
  const auto path = writeFile("same.png", pattern(30000));
  TransferOutcome first;
  auto m1 = uploadModel(first, path);
  SVFileTransfer::sharedInstance()->uploadFile(m1);
  ASSERT_TRUE(pumpUntil([&] { return first.ended(); }));
  ASSERT_TRUE(first.succeeded);
  const size_t before = framesOf(files_->fileServer(), wire::CommandId::UploadFile);

  TransferOutcome second;
  auto m2 = uploadModel(second, path);
  m2->fileHostName = files_->fileServer().host();  // names its server: no entry step
  m2->fileHostPort = files_->fileServer().port();
  // Read after the first upload, which did go through the entry server, so any further entry
  // request must come from the second job.
  const size_t entries = framesOf(files_->entryServer(), wire::CommandId::FileServerEnter);
  SVFileTransfer::sharedInstance()->uploadFile(m2);
  ASSERT_TRUE(pumpUntil([&] { return second.ended(); }));
  ASSERT_TRUE(second.succeeded);
  EXPECT_EQ(m2->key, m1->key);
  EXPECT_EQ(framesOf(files_->fileServer(), wire::CommandId::UploadFile) - before, 1u);
  EXPECT_EQ(framesOf(files_->entryServer(), wire::CommandId::FileServerEnter), entries);
}

TEST_F(UploadTest, LocalAndAddressFailuresAreReported) {
  struct Case {
    const char* name;
    // Applied to the finished model just before the upload. The file at path itself stays
    // untouched and serves all the cases.
    std::function<void(SVFileTransferModel&)> change;
    std::string domain;
    long code;
  };
  // Local file problems carry the module's domain and code 1; an address that cannot be used
  // carries the task's domain and 3000. The last case clears only the port and keeps the host
  // name, unlike the jobs in the waiting test, which have neither.
  const Case cases[] = {
      {"missing file", [](SVFileTransferModel& m) { m.localPath += ".missing"; }, "FileTransferModule", 1},
      {"folder as file", [](SVFileTransferModel& m) { m.localPath = rt::Home::shared().documents().string(); },
       "FileTransferModule", 1},
      {"entry port 0", [](SVFileTransferModel& m) { m.enterHostPort = 0; }, "SVFileTransferTask", 3000},
  };
  const auto path = writeFile("local.jpg", pattern(100));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransferOutcome outcome;
    auto m = uploadModel(outcome, path);
    c.change(*m);
    SVFileTransfer::sharedInstance()->uploadFile(m);
    ASSERT_TRUE(pumpUntil([&] { return outcome.ended(); }));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain(), c.domain);
    EXPECT_EQ(outcome.error->code(), c.code);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_TRUE(waitForIdle());
  }
}

// A job without an entry, handed over before the session has the file
// service's address, goes once the address comes, and fails as unable to
// connect when it never comes.
TEST_F(UploadTest, AJobWithoutAnEntryWaitsForTheSessionsAddress) {
  // With the manual clock the wait for the address ends exactly when the test says so.
  rt::Clock::shared().setManual(true);
  auto transfer = SVFileTransfer::sharedInstance();
  unsigned seed = 0;
  // Each call gives the job its own file name and bytes. The seed goes up before use, so the
  // abandoned job has seed 1, the early one 2 and the late one 3.
  auto withoutEntry = [&](TransferOutcome& outcome) {
    ++seed;
    auto m = uploadModel(outcome, writeFile("early-" + std::to_string(seed) + ".jpg", pattern(3000, seed)));
    m->enterHostName.clear();
    m->enterHostPort = 0;
    return m;
  };

  TransferOutcome abandoned;
  transfer->uploadFile(withoutEntry(abandoned));
  // One second short of the limit the job must still be pending; the next advance uses up that
  // second and ends it. This part has to come before setEnterServer, since it needs a session
  // without an address.
  rt::Clock::shared().advance(SVFileTransfer::kEnterServerWait - rt::seconds(1));
  rt::RunLoop::main().drain();
  EXPECT_FALSE(abandoned.ended()) << "still waiting for the address";
  rt::Clock::shared().advance(rt::seconds(1));
  ASSERT_TRUE(pumpUntil([&] { return abandoned.ended(); }));
  ASSERT_TRUE(abandoned.error);
  EXPECT_EQ(abandoned.error->domain(), "SVFileTransferTask");
  EXPECT_EQ(abandoned.error->code(), 3000);

  TransferOutcome early, late;
  auto first = withoutEntry(early);
  transfer->uploadFile(first);
  rt::RunLoop::main().drain();
  // A job waiting for the address is held outside the queue, so it takes no place among the
  // running operations.
  EXPECT_EQ(transfer->transferQueue()->operationCount(), 0u);
  transfer->setEnterServer(files_->entryServer().host(), files_->entryServer().port());
  // This job also lacks an entry, but the session has its address by now, so it need not wait for
  // another setEnterServer call.
  auto second = withoutEntry(late);
  transfer->uploadFile(second);
  ASSERT_TRUE(pumpUntil([&] { return early.ended() && late.ended(); }));
  EXPECT_TRUE(early.succeeded) << (early.error ? early.error->toString() : "");
  EXPECT_TRUE(late.succeeded) << (late.error ? late.error->toString() : "");
  auto reference = FileReference::parse(first->key);
  ASSERT_TRUE(reference);
  auto stored = files_->file(reference->key);
  ASSERT_TRUE(stored);
  // Seed 2 belongs to the early job, which shows that the held job sent its own file once
  // released.
  EXPECT_EQ(stored->bytes, pattern(3000, 2));
  // The wait that the first job armed has nothing left to end.
  rt::Clock::shared().advance(SVFileTransfer::kEnterServerWait);
  rt::RunLoop::main().drain();
  EXPECT_FALSE(early.error);
}

// A connection cut mid-upload fails the job; the server keeps what arrived and
// the retry sends only the rest.
TEST_F(UploadTest, RetryAfterACutResumesFromTheBytesTheServerHolds) {
  const std::string bytes = pattern(100000);
  const auto path = writeFile("resume.jpg", bytes);
  files_->setFileFaults({.cutUploadAfterBytes = 40000});
  TransferOutcome first;
  SVFileTransfer::sharedInstance()->uploadFile(uploadModel(first, path));
  ASSERT_TRUE(pumpUntil([&] { return first.ended(); }));
  ASSERT_TRUE(first.error);
  EXPECT_FALSE(first.succeeded);
  ASSERT_TRUE(waitForIdle());
  // The partial upload is looked up by the MD5 of the whole file, because the failed job got no
  // key to ask for.
  const uint64_t held = files_->partialSize(rt::md5Hex(bytes, true));
  EXPECT_GE(held, 40000u);
  // Something must be left to send, or the retry would not show a resume.
  EXPECT_LT(held, bytes.size());

  files_->setFileFaults({});
  const size_t before = framesOf(files_->fileServer(), wire::CommandId::UploadFile);
  TransferOutcome retry;
  // The retry starts from a fresh model with the same path; nothing from the first attempt is
  // handed on, so the resume point comes from the server.
  auto m = uploadModel(retry, path);
  SVFileTransfer::sharedInstance()->uploadFile(m);
  ASSERT_TRUE(pumpUntil([&] { return retry.ended(); }));
  ASSERT_TRUE(retry.succeeded) << retry.error->toString();
  auto stored = files_->file(FileReference::parse(m->key)->key);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->bytes == bytes);
  // Rounds the remaining bytes up to whole blocks. If the server held 40,960 bytes, 59,040 would
  // be left, which makes 8 blocks and 10 frames with head and finish; sending everything again
  // would take 13 blocks and 15 frames.
  const size_t restBlocks = (bytes.size() - held + 8191) / 8192;
  EXPECT_EQ(framesOf(files_->fileServer(), wire::CommandId::UploadFile) - before, restBlocks + 2);
}

// A cut at each step, a refused server or a silent one: the job fails, the
// task ends, and nothing is reported stored.
TEST_F(UploadTest, ConnectionFaultsAtEachStepEndInAReportedFailure) {
  rt::Clock::shared().setManual(true);
  struct Case {
    const char* name;
    // Chooses the server that gets the faults; the other one works normally.
    bool onEntry;
    backend::ImFaults faults;
    std::string fileTypeKey = "bigfile";
  };
  // Two cases set no fault: one fails through its unknown file type key, the other through the
  // stale token set in the loop.
  const Case cases[] = {
      {"cut at the entry request", true, faults([](auto& f) { f.cutAtCommand = 102; })},
      {"entry refuses connections", true, faults([](auto& f) { f.refuseConnections = true; })},
      {"no server for the key", false, {}, "nosuchkey"},
      {"cut at the session check", false, faults([](auto& f) { f.cutAtCommand = 4000; })},
      {"cut at the head", false, faults([](auto& f) { f.cutAtCommand = 100; })},
      {"cut inside the session-check reply", false, faults([](auto& f) { f.cutAfterBytes = 10; })},
      {"refused session", false, {}},
      {"head reply delayed past the time-out", false, faults([](auto& f) {
         f.delayReplyCommand = 101;
         f.replyDelay = rt::seconds(3600);
       })},
  };
  const auto path = writeFile("faults.jpg", pattern(50000));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (c.onEntry ? files_->entryServer() : files_->fileServer()).setFaults(c.faults);
    TransferOutcome outcome;
    auto m = uploadModel(outcome, path);
    m->strFileTypeKey = c.fileTypeKey;
    // Matched by the case's name, so renaming that case without changing this line would let its
    // upload succeed.
    if (std::string(c.name) == "refused session") m->accessToken = "stale";
    SVFileTransfer::sharedInstance()->uploadFile(m);
    // Time-outs run on the manual clock: advance until the job has ended.
    ASSERT_TRUE(pumpUntil([&] {
      // Each pass moves the clock by 5 seconds, so the time-out falls due long before the reply
      // that is held back for 3,600. Once the job has ended the clock stays put.
      if (!outcome.ended()) rt::Clock::shared().advance(rt::seconds(5));
      return outcome.ended();
    }));
    ASSERT_TRUE(outcome.error);
    EXPECT_FALSE(outcome.succeeded);
    // The key is filled in only for a stored file, so a failed job must leave it empty.
    EXPECT_TRUE(m->key.empty());
    EXPECT_TRUE(waitForIdle());
    // Both servers are reset, whichever had the fault, so that the next case meets only its own.
    files_->entryServer().setFaults({});
    files_->fileServer().setFaults({});
  }
  // Checked once after the loop, so it covers every case: none of them may leave a completed file
  // on the server.
  EXPECT_TRUE(files_->files().empty());
}

}  // namespace
