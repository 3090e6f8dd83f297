/*
 * Checks both ends of handing in a paragraph: building the form fields from the best attempt and
 * reading the server's reply. The form takes scores and times from the record but file names from
 * the separate list of uploads, matched by position. A reply counts as accepted only if both ret
 * and data say so.
 */
#include "english/readaloud/ReadAloudSubmission.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/HostileJson.h"

namespace {

TEST(ReadAloudSubmissionTest, TheFormCarriesTheBestAttemptInItsOrder) {
  ReadAloudSubmissionInputs inputs{501, "韩梅梅", 31, 8, 1, 3, "2026-12-20 18:00:00"};
  const rt::Json best = {{"averageScoreNum", 73.0},
                         {"scoreArray", {"80", "0", "66"}},
                         {"pathArray", {"/o/0_1_0.mp3", "error", "/o/0_1_2.mp3"}},
                         {"timeArray", {3, 4, 5}}};
  // wavtime is the sum in milliseconds, (3 + 4 + 5) * 1000 = 12000. The local paths in pathArray
  // do not appear in the form.
  auto fields = ReadAloudSubmission::formFields(inputs, best, {"a.mp3", "error", "c.mp3"});
  const ReadAloudSubmission::Fields expected = {
      {"uid", "501"},          {"userName", "韩梅梅"},
      {"detid", "31"},         {"workid", "8"},
      {"flag", "1"},           {"goodscore", "3"},
      {"endtime", "2026-12-20 18:00:00"},
      {"wavtime", "12000"},    {"score", "73"},
      {"Videofile", "a.mp3|error|c.mp3"},
      {"details", R"([{"Score":"80","Stime":"3000","Videofile":"a.mp3"},{"Score":"0","Stime":"4000","Videofile":"error"},{"Score":"66","Stime":"5000","Videofile":"c.mp3"}])"},
  };
  // Compares the order of the fields as well as their values.
  EXPECT_EQ(fields, expected);
}

// A reply nested past the bounds of JSON from outside fails as a reply that is no JSON.
TEST(ReadAloudSubmissionTest, RepliesAreAcceptedRefusedOrFailed) {
  using Outcome = ReadAloudSubmission::Outcome;
  // With ret 0, as number or text, data decides between accepted and refused; another or missing
  // ret is a failure even if data is 1.
  const std::pair<std::string, Outcome> cases[] = {
      {R"({"ret":0,"data":1})", Outcome::Accepted},
      {R"({"ret":"0","data":1})", Outcome::Accepted},
      {R"({"ret":"0","data":0})", Outcome::Refused},
      {R"({"ret":"0"})", Outcome::Refused},
      {R"({"ret":"1","data":1})", Outcome::Failed},
      {R"({"data":1})", Outcome::Failed},
      {"<html>502</html>", Outcome::Failed},
      {"", Outcome::Failed},
      {testing_support::deepJsonReply(), Outcome::Failed},
  };
  for (const auto& [body, outcome] : cases) {
    // The cut keeps a failure message short for the deeply nested body.
    EXPECT_EQ(ReadAloudSubmission::outcomeOf(body), outcome) << body.substr(0, 40);
  }
}

}  // namespace
