// The conversation screen over a conversation of 100,000 stored messages,
// without network (the screen needs only the stores and the signed-in user,
// recorded by the user controller as a login records it):
// - opening it to a laid-out first screen: made, its view loaded (the newest
//   15 read, the rows' heights measured) and pushed into a window, laid out
//   with its visible cells made;
// - scrolling back through 1,000 messages page by page: each page of 10 older
//   messages as pulling the table to its top brings it (read on the global
//   queue, then the rows, their heights and the table on the main queue).
// The clock is manual, so the screen's short pause before showing a page
// costs nothing here.

#include <benchmark/benchmark.h>

#include "bench/support/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "chat/ChatServices.h"
#include "chat/screens/ChatScreens.h"
#include "chat/screens/conversation/SVChatViewController.h"
#include "chat/store/SVChatDB.h"
#include "foundation/FoundationRegistry.h"
#include "foundation/model/SVModel.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/views/Window.h"
#include "relations/RelationsRegistry.h"
#include "relations/model/SVFriendModel.h"
#include "request/session/SVUserController.h"

namespace {

constexpr int kStored = 100000;
constexpr int kPagedBack = 1000;
constexpr int32_t kMe = 42;
constexpr int32_t kPeer = 7;
constexpr int64_t kFirstTime = 1700000000;
constexpr int64_t kGap = 120;  // seconds between messages: a date row every fifth

std::shared_ptr<ui::NavigationController> gNavigation;
std::shared_ptr<ui::Window> gWindow;

// 100,000 texts of varied length, both directions, in one batch.
void storeConversation() {
  auto db = SVChatDB::shareChatDB();
  if (!db->createUser(std::to_string(kMe))) std::abort();
  const std::string words = "a message of a chat between a pupil and a teacher about the homework of the week ";
  std::vector<SVChatDB::Incoming> batch;
  batch.reserve(kStored);
  for (int i = 0; i < kStored; ++i) {
    auto m = std::make_shared<MessageData>();
    m->msgID = "h-" + std::to_string(i);
    m->msgType = 1001;
    m->contentType = 0;
    m->userId = i % 3 == 0 ? kMe : kPeer;
    m->msgSendStatus = 1;
    m->msgContent = words.substr(0, 10 + (i * 37) % (words.size() - 10)) + std::to_string(i);
    m->chatMsgTextInfo.strContent = m->msgContent;
    m->dMsgContentData = m->objectToData();
    m->creatTime = kFirstTime + i * kGap;
    batch.push_back({m, 0, kPeer, std::nullopt});
  }
  if (!db->storeIncoming(batch).committed) std::abort();
}

std::size_t messageCount(const SVChatViewController& screen) {
  return static_cast<std::size_t>(std::count_if(screen.chatDataArray->begin(), screen.chatDataArray->end(),
                                                [](const auto& row) { return std::dynamic_pointer_cast<MessageData>(row) != nullptr; }));
}

// Made by class name as openers make it, handed its inputs, pushed and laid out.
std::shared_ptr<SVChatViewController> openConversation() {
  auto screen = std::dynamic_pointer_cast<SVChatViewController>(
      rt::ClassRegistry::shared().create(ConversationScreenInputs::kClassName));
  if (!screen) std::abort();
  screen->chatType = ConversationKind::Person;
  screen->toUserInfo =
      SVModel::makeWithDictionary<SVFriendModel>({{"userId", std::to_string(kPeer)}, {"userName", "Bob"}});
  gNavigation->pushViewController(screen, false);
  rt::RunLoop::main().drain();
  screen->tableView()->layoutIfNeeded();
  return screen;
}

void closeConversation() {
  (void)gNavigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();
}

void BM_OpenConversationOf100000(benchmark::State& state) {
  for (auto _ : state) {
    auto screen = openConversation();
    state.PauseTiming();
    if (messageCount(*screen) != SVChatViewController::kFirstPageCount ||
        screen->tableView()->visibleCells().empty()) {
      state.SkipWithError("the first screen is not the newest 15 with visible cells");
    }
    closeConversation();
    screen.reset();
    rt::RunLoop::main().drain();
    state.ResumeTiming();
  }
}

// One iteration is one page; 100 pages go back 1,000 messages. The median
// and the slowest page reported beside the mean (the rows grow with every
// page; on a busy machine a few pages wait long for a thread).
void BM_PageBackThrough1000(benchmark::State& state) {
  auto screen = openConversation();
  std::vector<double> pages;
  for (auto _ : state) {
    auto table = screen->tableView();
    const std::size_t before = messageCount(*screen);
    const auto start = std::chrono::steady_clock::now();
    table->setContentOffset({0, 0});  // pulled to its top
    if (!rt::RunLoop::main().runUntil([&] { return screen->loadingView()->isAnimating(); },
                                      std::chrono::milliseconds(5000))) {
      state.SkipWithError("no older page came");
      break;
    }
    rt::Clock::shared().advance(std::chrono::duration_cast<rt::Clock::Duration>(
        std::chrono::duration<double>(SVChatViewController::kPagingDelay)));
    rt::RunLoop::main().drain();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    pages.push_back(seconds);
    if (messageCount(*screen) != before + 10 || table->contentOffset().y <= 0) {
      state.SkipWithError("the page did not add 10 messages above the kept row");
      break;
    }
  }
  std::sort(pages.begin(), pages.end());
  state.counters["median_ms"] = pages.empty() ? 0 : pages[pages.size() / 2] * 1000;
  state.counters["slowest_ms"] = pages.empty() ? 0 : pages.back() * 1000;
  state.counters["rows"] = static_cast<double>(screen->chatDataArray->size());
  screen.reset();
  closeConversation();
}

BENCHMARK(BM_OpenConversationOf100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_PageBackThrough1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kPagedBack / 10)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::runBenchmarks(argc, argv, [] {
    bench::freshHome("conversation");
    registerFoundationClasses();
    UserSession::begin(std::to_string(kMe));
    if (CurrentUser::currentUserId() != std::to_string(kMe)) std::abort();
    registerRelationsClasses();
    installChatStore();
    registerChatScreens();
    rt::Clock::shared().setManual(true);
    rt::Clock::shared().setWallTime(
        rt::Clock::WallTime(std::chrono::seconds(kFirstTime + static_cast<int64_t>(kStored) * kGap)));
    storeConversation();
    gNavigation = ui::NavigationController::create(ui::ViewController::create());
    gWindow = ui::Window::create();
    gWindow->setRootViewController(gNavigation);
    gWindow->makeKeyAndVisible();
    bench::atEnd([] {
      gWindow.reset();
      gNavigation.reset();
    });
    rt::RunLoop::main().drain();
  });
}
