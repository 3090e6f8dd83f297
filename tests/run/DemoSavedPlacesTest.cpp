#include "tools/run/DemoSavedPlaces.h"

#include <gtest/gtest.h>

#include <string>

#include "location/manager/SavedPlaces.h"
#include "platform/location/Coordinate.h"
#include "platform/location/TownMap.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/TestPaths.h"

namespace {

class DemoSavedPlacesTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(geo::TownMap::shared().loadFromFile(testing_support::sourceDir() + "/resources/map/demo-town.json").ok());
  }
  void TearDown() override {
    geo::TownMap::shared().reset();
    ScreenTest::TearDown();
  }
};

geo::Coordinate positionOf(const rt::Json& place) {
  return {std::stod(place["latitude"].get<std::string>()), std::stod(place["longitude"].get<std::string>())};
}

// A new phone's saved places are places of the demo town, each where the map
// has it, so a route from the school to one is a walk across the town and not
// the sample list's trip to a point far away.
TEST_F(DemoSavedPlacesTest, TheFirstSignInSavesTheTownsPlacesAndKeepsAListThePersonChanged) {
  const auto& town = geo::TownMap::shared();
  const auto school = positionOf(SavedPlaces::load()[1][0]);
  EXPECT_GT(geo::distanceMetres(school, town.centre()), 20000) << "a new user's list is the client's sample";

  const auto watcher = run::DemoSavedPlaces::watchSignIns();
  const rt::Json sections = SavedPlaces::load();
  ASSERT_EQ(sections.size(), SavedPlaces::kSectionCount);
  const char* expected[SavedPlaces::kSectionCount] = {"景田花园", "莲花小学", "中心书城", "莲花山公园"};
  for (std::size_t i = 0; i < SavedPlaces::kSectionCount; ++i) {
    SCOPED_TRACE(SavedPlaces::titles()[i]);
    ASSERT_EQ(sections[i].size(), 1u);
    const auto& place = sections[i][0];
    EXPECT_EQ(place["addressType"], expected[i]);
    bool onTheMap = false;
    for (const auto& mapped : town.places())
      onTheMap |= mapped.name == expected[i] && geo::distanceMetres(mapped.position, positionOf(place)) < 1;
    EXPECT_TRUE(onTheMap) << "where the map has it";
    EXPECT_LT(geo::distanceMetres(positionOf(place), town.centre()), 3000);
    EXPECT_FALSE(place["address"].get<std::string>().empty());
  }

  // The person's own list stays as the person left it.
  rt::Json changed = sections;
  changed[0] = rt::Json::array();
  ASSERT_TRUE(SavedPlaces::save(changed));
  ASSERT_TRUE(run::DemoSavedPlaces::fillOnce().ok());
  EXPECT_EQ(SavedPlaces::load(), changed);
}

}  // namespace
