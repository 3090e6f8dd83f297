/*
 * Feeds positions at chosen distances north of a school to the background sender and checks which
 * report type each one sends, if any. The fixture gives the sender a user, a centre, a 500 m
 * radius and a transport that records URLs, and the checks read the last URL recorded. The clock
 * is manual, so the ten minutes pass only when a test advances it.
 */
#include "location/engine/SVBackgroundSendLocation.h"

#include <gtest/gtest.h>

#include "tests/location/engine/EngineTestSupport.h"

namespace {

using location_test::queryValue;

constexpr mapkit::Coordinate kSchool{22.5440, 114.0560};

class SVBackgroundSendLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Clock::shared().setManual(true);
    sender = SVBackgroundSendLocation::shareUper();
    sender->setTransport([this](const std::string& url) { sent.push_back(url); });
    sender->setUserId(42);
    sender->setSafeCenterPoint({static_cast<float>(kSchool.latitude), static_cast<float>(kSchool.longitude)});
    sender->setSafeDistence(500);
    sender->setAutoSend(true);
  }
  // A position `metres` north of the school; answers the type sent, "" for none.
  std::string at(double metres) {
    // Cleared first, so that a step that sends nothing answers "" and not the type of the step
    // before.
    sent.clear();
    sender->didUpdateLocations({{location_test::northOf(kSchool, metres), 10, 0}});
    rt::RunLoop::main().drain();
    return sent.empty() ? "" : queryValue(sent.back(), "type");
  }
  std::shared_ptr<SVBackgroundSendLocation> sender;
  std::vector<std::string> sent;
};

TEST_F(SVBackgroundSendLocationTest, ReportsCrossingsAndOtherwiseEveryTenMinutes) {
  EXPECT_EQ(at(0), "1") << "the first position inside counts as coming back";
  const std::string address = queryValue(sent.back(), "address");
  EXPECT_EQ(address.rfind("%E8%8E%B2", 0), 0u) << "the school's name, escaped once: " << address;
  EXPECT_EQ(queryValue(sent.back(), "userId"), "42");
  EXPECT_EQ(at(100), "0") << "no report yet";
  EXPECT_EQ(queryValue(sent.back(), "termType"), "2");
  EXPECT_EQ(at(200), "") << "within ten minutes";
  rt::Clock::shared().advance(std::chrono::seconds(601));
  // 601 s after the last type 0 report the ten minutes are over, so the same 200 m sends again.
  EXPECT_EQ(at(200), "0");
  EXPECT_EQ(at(800), "2");
  EXPECT_EQ(at(900), "");
  EXPECT_EQ(at(300), "1");
  sender->setAutoSend(false);
  EXPECT_EQ(at(900), "");
}

TEST_F(SVBackgroundSendLocationTest, AFailedGeocodeSendsAnEmptyAddress) {
  geo::Geocoder::setFailing(true);
  EXPECT_EQ(at(0), "1");
  geo::Geocoder::setFailing(false);
  // A parameter left out would read "<missing>", so this shows that the address is sent with no
  // value.
  EXPECT_EQ(queryValue(sent.back(), "address"), "");
}

}  // namespace
