/*
 * Checks how sanitizer reports are recognised in a program's output, first in memory and then with
 * real processes. The in-memory tests judge single lines and then text fed in pieces, where a line
 * may end in a later piece or only at finish(). The process test is built only when the fixture
 * macro is defined. It runs a fixture bare and again under the watch, and compares the two exit
 * codes and outputs.
 */
#include "tools/crawler/SanitizerReports.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(SanitizerReports, KnowsTheReportsLinesFromTheRest) {
  struct Case {
    const char* line;
    bool report;
  };
  // The near misses matter as much as the reports. "runtime error:" counts after a source position
  // such as X.cpp:12: but not after ordinary words, a ==pid== prefix with WARNING is no report,
  // and the two rows of equals signs differ only in length.
  const std::vector<Case> cases = {
      {"=================================================================", true},
      {"==4711==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020 at pc 0x1 bp 0x2 sp 0x3", true},
      {"==4711==ERROR: LeakSanitizer: detected memory leaks", true},
      {"src/chat/X.cpp:12:5: runtime error: signed integer overflow: 2147483647 + 1 cannot be represented", true},
      {"X.cpp:12: runtime error: load of value 7, which is not a valid value for type 'bool'", true},
      {"AddressSanitizer:DEADLYSIGNAL", true},
      {"SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior X.cpp:12:5", true},
      {"SUMMARY: AddressSanitizer: heap-use-after-free X.cpp:3 in f()", true},
      // Cut into the middle of a line the program had begun.
      {"  tap Button \"发送\" -> sent==4711==ERROR: AddressSanitizer: SEGV on unknown address", true},
      {"==4711==ERROR: AddressSanitizer: heap-use-after-free\r", true},
      // Not reports.
      {"==4711==WARNING: ASan is ignoring requested __asan_handle_no_return: stack type: default", false},
      {"the page said: runtime error: the script stopped", false},
      {"row \"runtime error: 3\" -> nothing", false},
      {"================================================================", false},
      {"survived 120 rewritten replies (numbers,strings)", false},
      {"", false},
  };
  for (const auto& entry : cases) EXPECT_EQ(crawl::SanitizerReports::isReportLine(entry.line), entry.report) << entry.line;
}

TEST(SanitizerReports, FindsALineSplitOverPiecesAndOneWithoutItsNewline) {
  crawl::SanitizerReports split;
  // The piece ends inside a line, so "==1==ERROR: Address" has to be held back and not judged yet.
  // The newline in the next piece completes it, and first() then gives the joined line without
  // that newline.
  split.feed("screen 3: X\n==1==ERROR: Address");
  EXPECT_FALSE(split.found());
  split.feed("Sanitizer: heap-use-after-free on address 0x1\nREAD of size 8");
  EXPECT_EQ(split.first(), "==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x1");

  crawl::SanitizerReports cut;
  // Two lines are complete here and the third is not. The banner is already a report, while the
  // ERROR line waits for a newline that never comes.
  cut.feed("survived\n=================================================================\n==2==ERROR: AddressSanitizer: heap-use-af");
  EXPECT_EQ(cut.first(), "=================================================================") << "the banner alone";
  // finish() judges the held remainder as a line. This is the one case where first() changes after
  // a report was found: the ERROR line takes the place of the bare banner.
  cut.finish();
  EXPECT_EQ(cut.first(), "==2==ERROR: AddressSanitizer: heap-use-af") << "the line naming the fault says more, even cut short";

  crawl::SanitizerReports clean;
  // The last line has no newline either, so finish() must judge it too and still find nothing.
  clean.feed("crawled as teacher: 12 screens\natlas: /tmp/a/atlas.html");
  clean.finish();
  EXPECT_FALSE(clean.found());
}

#ifdef KELPA_SANITIZER_FAULT_FIXTURE
// The code stays -1 when the command could not be started or did not exit normally, so it never
// equals an expected code of 0 or more.
struct Ran {
  int code = -1;
  std::string output;
};

// Runs the command through a shell and gathers stdout and stderr together, since the reports and
// the fixture's own lines may come on either. The shell splits the command at spaces, so the paths
// put into it must hold none.
Ran run(const std::string& command) {
  Ran result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char chunk[4096];
  while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) result.output.append(chunk, got);
  // Called only after the output was read to its end; closing the pipe earlier could end a command
  // that is still writing.
  const int status = pclose(pipe);
  // WEXITSTATUS has a meaning only after a normal exit, hence the test before it.
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// A worker thread's report printed while main() returns 0 leaves the exit
// code 0; the watch fails the run all the same, and keeps a failing code.
TEST(SanitizerWatch, FailsARunWhoseReportTheExitCodeLost) {
  const std::string fixture = KELPA_SANITIZER_FAULT_FIXTURE;
  const std::string watch = KELPA_SANITIZER_WATCH;
  struct Case {
    const char* arguments;
    const char* report;  // what the report says, or nothing
    bool exitCodeLost;   // the fixture ends with 0 all the same
    int code;            // the fixture's exit code when it is known
  };
  // A leak is reported by the exiting thread itself, which then ends with
  // the sanitizers' code (or aborts, as CI asks).
  const std::vector<Case> cases = {
      {"--fault use-after-free", "ERROR: AddressSanitizer: heap-use-after-free", true, 0},
      {"--fault overflow", "runtime error: signed integer overflow", true, 0},
      {"--fault leak", "ERROR: LeakSanitizer: detected memory leaks", false, -1},
      {"--fault none", nullptr, false, 0},
      {"--fault none --exit 3", nullptr, false, 3},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.arguments);
    // The bare run shows what the fixture does by itself, and its code is the measure for the
    // watched run below.
    const Ran bare = run(fixture + " " + entry.arguments);
    if (entry.code >= 0) {
      EXPECT_EQ(bare.code, entry.code) << bare.output;
    } else {
      // With -1 in the table only failure is asked for, as the code of a leak depends on the
      // sanitizer's settings.
      EXPECT_NE(bare.code, 0) << bare.output;
    }
    const Ran watched = run(watch + " " + fixture + " " + entry.arguments);
    // A lost code becomes 1, and others pass unchanged: "--exit 3" gives 3 bare and 3 watched, and
    // a leak keeps whatever code the bare run had.
    EXPECT_EQ(watched.code, entry.exitCodeLost ? 1 : bare.code) << watched.output;
    EXPECT_NE(watched.output.find("fixture: main returns"), std::string::npos) << "the output passes through";
    if (entry.report) {
      EXPECT_NE(bare.output.find(entry.report), std::string::npos) << bare.output;
      EXPECT_NE(watched.output.find("FAILED: a sanitizer report was printed"), std::string::npos) << watched.output;
    } else {
      // A failing exit code alone is no report: "--exit 3" must fail without this message.
      EXPECT_EQ(watched.output.find("FAILED"), std::string::npos) << watched.output;
    }
  }
  // 127 is the shell's usual code for a command that is not found; the watch gives the same for a
  // program it cannot start.
  EXPECT_EQ(run(watch + " /nonexistent/program").code, 127);
}
#endif

}  // namespace
