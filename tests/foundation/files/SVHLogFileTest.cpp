/*
 * Exercises the daily text log: entry formats, file names, masking of secrets, rotation, buffering
 * and use from several threads. Log objects are cheap handles here: separate ones for the same
 * user and day add to the same file. Entries wait in a buffer until a flush, the flush delay or a
 * full buffer sends them out, so the helpers flush before they look at the disk. A manual clock
 * fixes the stamps, which lets whole files be compared byte for byte.
 */
#include "foundation/files/SVHLogFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "foundation/files/LogFileWriter.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/text/StringOps.h"
#include "tests/foundation/StoreTestSupport.h"
#include "tests/foundation/helpers/ManualTime.h"

namespace {

std::filesystem::path logFolder() { return rt::Home::shared().documents() / "Log"; }

// Flushes first, since entries may still be buffered. A file that can't be read gives "", the same
// as an empty one.
std::string contents(const std::filesystem::path& file) {
  SVHLogFile::flush();
  return rt::Files::readAll(file).valueOr("");
}

std::vector<std::string> logFiles() {
  SVHLogFile::flush();
  return rt::Files::contentsOfDirectory(logFolder()).valueOr({});
}

class SVHLogFileTest : public ::testing::Test {
 protected:
  // The user and the time make up both the file name and the stamps, so both are fixed before a
  // log is made.
  void SetUp() override {
    store_test::signIn("88");
    manual_time::setNow(2014, 3, 15, 9, 5, 7);
  }
};

TEST_F(SVHLogFileTest, EntriesOfTheDayInTheUsersFile) {
  SVHLogFile log;
  const auto file = logFolder() / "88_2014-03-15_Log.txt";
  EXPECT_EQ(log.filePath(), file);
  EXPECT_EQ(contents(file), "");  // made with the log

  log.WriteLogFileString("https-->:http://api.example/v2/user/info");
  SVHLogFile().WriteLogFileData("{\"ret\":1}");
  SVHLogFile().WriteLogFileBData("raw");
  // The three calls frame their text differently; the last puts only the stamp before it and has
  // no leading newline.
  EXPECT_EQ(contents(file),
            "\n时间:2014-03-15 09:05:07++++++内容 https-->:http://api.example/v2/user/info\n"
            "\n用户ID：时间:2014-03-15 09:05:07++++++内容:{\"ret\":1}\n"
            "2014-03-15 09:05:07raw\n");

  // A name passed to the constructor takes the place of the user id in the file name; without a
  // user that part is "(null)".
  SVHLogFile("upload").WriteLogFileString("x");
  store_test::signIn(std::nullopt);
  SVHLogFile().WriteLogFileString("y");
  EXPECT_EQ(logFiles(), (std::vector<std::string>{"(null)_2014-03-15_Log.txt", "88_2014-03-15_Log.txt",
                                                  "upload_2014-03-15_Log.txt"}));
}

TEST_F(SVHLogFileTest, ALogCrossingMidnightGoesOnInTheNextDaysFile) {
  SVHLogFile().WriteLogFileString("before");
  // 15 hours after 09:05:07 is 00:05:07 on the 16th.
  rt::Clock::shared().advance(rt::seconds(15 * 3600));
  SVHLogFile().WriteLogFileString("after");
  EXPECT_NE(contents(logFolder() / "88_2014-03-15_Log.txt").find("before"), std::string::npos);
  EXPECT_EQ(contents(logFolder() / "88_2014-03-16_Log.txt"), "\n时间:2014-03-16 00:05:07++++++内容 after\n");
}

TEST_F(SVHLogFileTest, SecretsNeverReachTheFile) {
  SVHLogFile log;
  // The three entries carry secrets as a URL query, as JSON and as a form body, since each syntax
  // marks the end of a value differently.
  log.WriteLogFileString("https-->:http://api.example/v2/t/list?access_token=TOKEN123&openid=9&client_id=100018");
  log.WriteLogFileString("back --->  {\"errcode\":1,\"password\":\"hunter2\",\"refresh_token\":\"REFRESH\"}");
  log.WriteLogFileData("pwd=hunter2&userId=88");
  const std::string text = contents(*log.filePath());
  for (const char* secret : {"TOKEN123", "hunter2", "REFRESH", "openid=9"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
  // Masking must leave the rest of the entry readable: the neighbours errcode and client_id keep
  // their values.
  EXPECT_NE(text.find("back --->  {\"errcode\":1"), std::string::npos);
  EXPECT_NE(text.find("openid=***&client_id=100018"), std::string::npos);
}

TEST_F(SVHLogFileTest, RotatesBySizeAndKeepsABoundedNumberOfFiles) {
  SVHLogFile::setRotationLimits(200, 3);
  const std::string entry(40, 'a');  // 81 bytes with its frame: two per file
  // Two entries take 162 bytes and a third would make 243, over the limit of 200. Five entries
  // therefore fill parts 1 and 2 and leave one in the live file.
  for (int i = 0; i < 5; ++i) SVHLogFile().WriteLogFileString(entry);
  EXPECT_EQ(logFiles(), (std::vector<std::string>{"88_2014-03-15_Log.1.txt", "88_2014-03-15_Log.2.txt",
                                                  "88_2014-03-15_Log.txt"}));
  for (const auto& name : logFiles()) EXPECT_LE(rt::Files::fileSize(logFolder() / name).value(), 200u) << name;

  // The first entry fits beside the one in the live file; the second turns that file into part 3.
  // That makes four files, so part 1 is deleted: higher numbers are newer.
  for (int i = 0; i < 2; ++i) SVHLogFile().WriteLogFileString(entry);
  // The oldest part went; the newest parts and the live file stay.
  EXPECT_EQ(logFiles(), (std::vector<std::string>{"88_2014-03-15_Log.2.txt", "88_2014-03-15_Log.3.txt",
                                                  "88_2014-03-15_Log.txt"}));

  // The limit of three counts files across days, so the new day's file pushes out part 2 of the
  // day before.
  rt::Clock::shared().advance(rt::seconds(86400));
  SVHLogFile().WriteLogFileString("next day");
  EXPECT_EQ(logFiles(), (std::vector<std::string>{"88_2014-03-15_Log.3.txt", "88_2014-03-15_Log.txt",
                                                  "88_2014-03-16_Log.txt"}));
}

TEST_F(SVHLogFileTest, BufferedEntriesReachTheFileWithinTheFlushDelay) {
  const auto file = logFolder() / "88_2014-03-15_Log.txt";
  SVHLogFile().WriteLogFileString("one");
  SVHLogFile().WriteLogFileString("two");
  // Read directly, because contents() would flush. The "?" tells a missing file from an empty one.
  EXPECT_EQ(rt::Files::readAll(file).valueOr("?"), "") << "buffered, not yet written";

  rt::Clock::shared().advance(LogFileWriter::kFlushDelay);
  // The writer's thread may be caught between the two entries: wait for both.
  const std::string both = "\n时间:2014-03-15 09:05:07++++++内容 one\n\n时间:2014-03-15 09:05:07++++++内容 two\n";
  // The deadline uses real time, since the manual clock doesn't move by itself while the writer's
  // thread works.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::string text;
  while ((text = rt::Files::readAll(file).valueOr("")) != both && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  EXPECT_EQ(text, both);

  // A full buffer goes out at once, in whole entries.
  const std::string big(LogFileWriter::kFlushBytes, 'b');
  SVHLogFile().WriteLogFileString(big);
  // Both entries carry three letters, so half the text less 3 is the frame: 88 / 2 - 3 = 41 bytes.
  const size_t frame = text.size() / 2 - 3;  // an entry's bytes around its text
  EXPECT_EQ(rt::Files::fileSize(file).value(), text.size() + frame + big.size());
}

TEST_F(SVHLogFileTest, EntriesFromSeveralThreadsStayWhole) {
  // 200 entries of at most 46 bytes stay far below 1 MiB, so rotation can't spread them over
  // several files.
  SVHLogFile::setRotationLimits(1 << 20, 14);
  constexpr int kThreads = 4;
  constexpr int kEntries = 50;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([t] {
      for (int i = 0; i < kEntries; ++i) SVHLogFile().WriteLogFileString("t" + std::to_string(t) + "-" + std::to_string(i));
    });
  }
  for (auto& w : writers) w.join();
  const std::vector<std::string> lines = rt::split(contents(logFolder() / "88_2014-03-15_Log.txt"), "\n");
  int entries = 0;
  // Each entry starts and ends with a newline, so splitting gives pairs of an empty piece and a
  // text. The bound skips the empty piece after the last newline.
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    EXPECT_EQ(lines[i], "");
    EXPECT_TRUE(rt::hasPrefix(lines[i + 1], "时间:2014-03-15 09:05:07++++++内容 t")) << lines[i + 1];
    ++entries;
  }
  EXPECT_EQ(entries, kThreads * kEntries);
}

}  // namespace
