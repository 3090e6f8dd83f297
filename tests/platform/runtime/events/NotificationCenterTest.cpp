/*
 * Checks a notification center that matches posts to observers by name and by posted object, and
 * calls the matching ones synchronously, in the order they were added. An observer is identified
 * by an address alone, so the tests use local ints as tokens and hand the callback in as a lambda.
 * Apart from filtering, the tests cover changes made while a post is being delivered, hand-over to
 * the main queue, the reset of the shared center, and use from several threads.
 */
#include "platform/runtime/events/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace {

// Derives from rt::Object so that it can be posted. The filter goes by which object it is, while
// the count lets an observer show that it got the real one.
struct Badge : rt::Object {
  explicit Badge(int n) : count(n) {}
  int count;
};

TEST(NotificationCenterTest, FiltersByNameAndObject) {
  auto tabBar = std::make_shared<Badge>(3);
  auto other = std::make_shared<Badge>(4);
  // One registration and one post per row. An empty observed name matches any name, and a null
  // observed object matches any object as well as none.
  struct Case {
    const char* what;
    std::string observedName;
    const rt::Object* observedObject;
    std::string postedName;
    std::shared_ptr<rt::Object> postedObject;
    bool delivered;
  };
  const Case cases[] = {
      {"same name, any object", "FILE_MESSAGE", nullptr, "FILE_MESSAGE", tabBar, true},
      {"same name, no object", "FILE_MESSAGE", nullptr, "FILE_MESSAGE", nullptr, true},
      {"other name", "FILE_MESSAGE", nullptr, "USER_LOGIN", tabBar, false},
      {"every name", "", nullptr, "USER_LOGIN", nullptr, true},
      {"same name and object", "FILE_MESSAGE", tabBar.get(), "FILE_MESSAGE", tabBar, true},
      {"same name, other object", "FILE_MESSAGE", tabBar.get(), "FILE_MESSAGE", other, false},
      {"same name, object awaited, none sent", "FILE_MESSAGE", tabBar.get(), "FILE_MESSAGE", nullptr, false},
      {"every name, that object", "", tabBar.get(), "USER_LOGOUT", tabBar, true},
      {"names are exact", "FILE_MESSAGE", nullptr, "file_message", nullptr, false},
  };
  for (const auto& c : cases) {
    // A new center for each row keeps the observers of earlier rows from adding to the count.
    rt::NotificationCenter center;
    int heard = 0;
    center.addObserver(&heard, c.observedName, c.observedObject, [&](const rt::Notification&) { ++heard; });
    center.postNotificationName(c.postedName, c.postedObject);
    EXPECT_EQ(heard, c.delivered ? 1 : 0) << c.what;
  }
}

TEST(NotificationCenterTest, DeliversInOrderWithNameObjectAndUserInfo) {
  rt::NotificationCenter center;
  std::vector<std::string> heard;
  int first = 0, second = 0;
  auto badge = std::make_shared<Badge>(100);
  center.addObserver(&first, "EVENT_NEW_FZMSG_NOTIFY", nullptr, [&](const rt::Notification& n) {
    // The object arrives as the base type. If the cast fails, -1 is recorded instead of 100 and
    // the comparison below shows it.
    auto* b = dynamic_cast<Badge*>(n.object.get());
    heard.push_back("first " + n.name + " " + std::to_string(b ? b->count : -1) + " " + n.userInfo.dump());
  });
  center.addObserver(&second, "", nullptr, [&](const rt::Notification& n) { heard.push_back("second " + n.name); });
  center.postNotificationName("EVENT_NEW_FZMSG_NOTIFY", badge, rt::Json{{"key", 1}});
  EXPECT_EQ(heard, (std::vector<std::string>{"first EVENT_NEW_FZMSG_NOTIFY 100 {\"key\":1}",
                                             "second EVENT_NEW_FZMSG_NOTIFY"}));
}

TEST(NotificationCenterTest, ObserverRemovedDuringDeliveryIsNotCalledAndOneAddedHearsOnlyLaterPosts) {
  rt::NotificationCenter center;
  std::string heard;
  int a = 0, b = 0, c = 0, late = 0;
  // In the first post a runs, removes b and adds late. b is skipped although it was registered
  // when the post began, c still runs, and late is not called because it joined midway, which
  // gives "ac".
  center.addObserver(&a, "tcpLinkStatus", nullptr, [&](const rt::Notification&) {
    heard += "a";
    center.removeObserver(&b);
    center.addObserver(&late, "tcpLinkStatus", nullptr, [&](const rt::Notification&) { heard += "L"; });
  });
  center.addObserver(&b, "tcpLinkStatus", nullptr, [&](const rt::Notification&) { heard += "b"; });
  center.addObserver(&c, "tcpLinkStatus", nullptr, [&](const rt::Notification&) {
    heard += "c";
    center.removeObserver(&c);  // removing itself while being called
  });
  center.postNotificationName("tcpLinkStatus");
  EXPECT_EQ(heard, "ac");
  heard.clear();
  // a has to go before the second post, or it would run again and register late once more. With b
  // and c gone too, only late is left, hence "L".
  center.removeObserver(&a);
  center.postNotificationName("tcpLinkStatus");
  EXPECT_EQ(heard, "L");
}

TEST(NotificationCenterTest, RemovalByNameAndObjectKeepsTheObserversOtherRegistrations) {
  rt::NotificationCenter center;
  auto one = std::make_shared<Badge>(1);
  auto two = std::make_shared<Badge>(2);
  std::string heard;
  int observer = 0;
  center.addObserver(&observer, "USER_LOGIN", nullptr, [&](const rt::Notification&) { heard += "L"; });
  center.addObserver(&observer, "USER_LOGOUT", nullptr, [&](const rt::Notification&) { heard += "O"; });
  center.addObserver(&observer, "FILE_MESSAGE", one.get(), [&](const rt::Notification&) { heard += "1"; });
  center.addObserver(&observer, "FILE_MESSAGE", two.get(), [&](const rt::Notification&) { heard += "2"; });

  // Without an object this removes the registration by name only. The next line narrows by object
  // as well, so the registration for two stays and the four posts yield "O2".
  center.removeObserver(&observer, "USER_LOGIN");
  center.removeObserver(&observer, "FILE_MESSAGE", one.get());
  center.postNotificationName("USER_LOGIN");
  center.postNotificationName("USER_LOGOUT");
  center.postNotificationName("FILE_MESSAGE", one);
  center.postNotificationName("FILE_MESSAGE", two);
  EXPECT_EQ(heard, "O2");

  // The form without a name drops what is left of this observer, so the text stays "O2" after two
  // more posts.
  center.removeObserver(&observer);
  center.postNotificationName("USER_LOGOUT");
  center.postNotificationName("FILE_MESSAGE", two);
  EXPECT_EQ(heard, "O2");
}

TEST(NotificationCenterTest, PostOnMainQueueDeliversWhenTheMainQueueRuns) {
  auto& center = rt::NotificationCenter::defaultCenter();
  int observer = 0;
  bool onMain = false;
  std::string name;
  center.addObserver(&observer, "SVChatReceiveANewChatMessage", nullptr, [&](const rt::Notification& n) {
    onMain = rt::isMainThread();
    name = n.name;
  });
  // The join makes sure the post has returned before the name is checked. It is still empty then,
  // because delivery waits for the main queue to be drained.
  std::thread([] { rt::postNotificationOnMainQueue("SVChatReceiveANewChatMessage"); }).join();
  EXPECT_EQ(name, "");
  rt::RunLoop::main().drain();
  EXPECT_EQ(name, "SVChatReceiveANewChatMessage");
  EXPECT_TRUE(onMain);
}

TEST(NotificationCenterTest, ResetForgetsTheDefaultCentresObservers) {
  int observer = 0, heard = 0;
  rt::NotificationCenter::defaultCenter().addObserver(&observer, "", nullptr,
                                                       [&](const rt::Notification&) { ++heard; });
  rt::Singletons::resetAll();
  // The default center is asked for again after the reset. The observer listened to any name, so a
  // surviving registration would have counted this post.
  rt::NotificationCenter::defaultCenter().postNotificationName("START_APP");
  EXPECT_EQ(heard, 0);
}

TEST(NotificationCenterTest, PostsAndRegistrationsFromManyThreadsAtOnce) {
  rt::NotificationCenter center;
  // Atomic because the callback runs on whichever thread posts, and four threads post at the same
  // time.
  std::atomic<int> heard{0};
  int steady = 0;
  center.addObserver(&steady, "ping", nullptr, [&](const rt::Notification&) { ++heard; });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&center, t] {
      // Lives on the thread's own stack, so its address is a distinct token while the threads run
      // and removing it leaves the registrations of the others alone.
      int mine = t;
      for (int i = 0; i < 200; ++i) {
        center.addObserver(&mine, "ping", nullptr, [](const rt::Notification&) {});
        center.postNotificationName("ping");
        center.removeObserver(&mine);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // 4 threads times 200 posts. The steady observer is registered before the threads start and is
  // not removed, so none of the 800 may be missed or doubled, however the list changes around it.
  EXPECT_EQ(heard, 800);
}

}  // namespace
