// The run command's track files: the fixes a phone's position follows, read
// within bounds, a bad line refused with its number.

#include "tools/run/TrackFile.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestPaths.h"

namespace {

// The second fix has leading spaces, a tab and a carriage return around its fields. The last
// shares second 3 with it and lies on the limits -90 and 180, so equal times and the end values
// are accepted.
TEST(TrackFileTest, ReadsFixesSkippingCommentsAndBlankLines) {
  auto track = run::TrackFile::parse("# a walk\n\n0 22.5475 114.0510\n  3\t22.5460  114.0503 \r\n3 -90 180\n");
  ASSERT_TRUE(track.ok()) << track.status().message();
  ASSERT_EQ(track->size(), 3u);
  EXPECT_EQ((*track)[1].atSeconds, 3);
  EXPECT_EQ((*track)[1].coordinate, (geo::Coordinate{22.5460, 114.0503}));
  EXPECT_EQ((*track)[2].coordinate, (geo::Coordinate{-90, 180}));
  EXPECT_FALSE((*track)[0].fails);
}

TEST(TrackFileTest, RefusesABadLineWithItsNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Lines count from 1, and each expected text is only a part of the message. 86401 is one second
  // past a day. "nan" compares false with both limits, so a test for values outside them would not
  // catch it. "114 7" has a field too many, while "114x" is a bad longitude.
  const Case cases[] = {
      {"", "the track has no fix"},
      {"# only words\n", "the track has no fix"},
      {"0 22.5 114\nx 22.5 114\n", "line 2: the time is no number"},
      {"-1 22.5 114\n", "line 1: the time is no number"},
      {"86401 22.5 114\n", "line 1: the time is no number"},
      {"5 22.5 114\n4 22.5 114\n", "line 2: the time goes back"},
      {"0 91 114\n", "line 1: the latitude"},
      {"0 nan 114\n", "line 1: the latitude"},
      {"0 22.5\n", "line 1: the longitude"},
      {"0 22.5 180.5\n", "line 1: the longitude"},
      {"0 22.5 114 7\n", "line 1: more than a time"},
      {"0 22.5 114x\n", "line 1: the longitude"},
  };
  for (const auto& c : cases) {
    // Names the case's text in a failure, since the checks below are the same for each case.
    SCOPED_TRACE(c.text);
    auto track = run::TrackFile::parse(c.text);
    ASSERT_FALSE(track.ok());
    EXPECT_NE(track.status().message().find(c.error), std::string::npos) << track.status().message();
  }
}

TEST(TrackFileTest, RefusesTracksPastItsBounds) {
  std::string many;
  // The <= makes one line more than the limit. Each is a valid fix at second 1, so neither a bad
  // field nor a time going back can be the reason for the refusal.
  for (std::size_t i = 0; i <= run::TrackFile::kMaxFixes; ++i) many += "1 22.5 114\n";
  auto tooMany = run::TrackFile::parse(many);
  ASSERT_FALSE(tooMany.ok());
  EXPECT_NE(tooMany.status().message().find("more than 10000 fixes"), std::string::npos);
  // One byte over the limit, all of it a single comment: without the size check the message would
  // be about a missing fix.
  auto tooLarge = run::TrackFile::parse(std::string(run::TrackFile::kMaxBytes + 1, '#'));
  ASSERT_FALSE(tooLarge.ok());
  EXPECT_NE(tooLarge.status().message().find("larger than"), std::string::npos);
  auto missing = run::TrackFile::read("/nonexistent/walk.track");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.status().message().find("/nonexistent/walk.track"), std::string::npos);
}

// The demo school's walk leaves the school's 500 m range only after it was inside.
TEST(TrackFileTest, TheDemoWalkGoesFromHomeIntoTheSchoolsRangeAndOut) {
  auto walk = run::TrackFile::read(testing_support::sourceDir() + "/resources/map/demo-walk.track");
  ASSERT_TRUE(walk.ok()) << walk.status().message();
  const geo::Coordinate school{22.544, 114.056};
  std::string passes;
  for (const auto& fix : *walk) {
    // A fix at exactly 500 m counts as inside.
    const char where = geo::distanceMetres(fix.coordinate, school) > 500 ? 'o' : 'i';
    // Adds a letter only when the side changes, so fixes o, o, i, i, o give "oio" however many lie
    // on each side.
    if (passes.empty() || passes.back() != where) passes += where;
  }
  EXPECT_EQ(passes, "oio");
  auto still = run::TrackFile::read(testing_support::sourceDir() + "/resources/map/demo-school.track");
  ASSERT_TRUE(still.ok()) << still.status().message();
  EXPECT_LT(geo::distanceMetres(still->front().coordinate, school), 500);
}

}  // namespace
