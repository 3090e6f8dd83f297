/*
 * Builds the screens that the study desk opens and fills their inputs, leaving the push to the
 * caller. Some are made directly as controllers, others by screen name through ui::makeScreen with
 * a lambda that sets the inputs. Two builders first look something up: webAppPage() reads the
 * desk-app store, and englishModule() lets EnglishManager prepare and then follows its answer. A
 * null result is a normal outcome that the caller has to accept.
 */
#include "apps/screens/DeskEntryScreens.h"

#include <string>

#include "apps/desk/People.h"
#include "apps/desk/SVMainApps.h"
#include "apps/screens/appcentre/SVAddAPPViewController.h"
#include "apps/screens/appcentre/SVAssignHomeWork.h"
#include "apps/screens/appcentre/SVMDTavrinViewController.h"
#include "apps/screens/appcentre/SVOpenAppViewController.h"
#include "apps/screens/competition/CompetitionScreenInputs.h"
#include "common/navigation/BroadcastComposerInputs.h"
#include "common/navigation/ContactPickerInputs.h"
#include "common/navigation/GraffitiScreenInputs.h"
#include "english/manager/EnglishManager.h"
#include "english/navigation/EnglishScreenInputs.h"
#include "foundation/session/CurrentUser.h"
#include "location/navigation/ChildLocationScreenInputs.h"
#include "platform/ui/controllers/ScreenName.h"
#include "relations/navigation/PublicSearchInputs.h"

namespace desk {

std::shared_ptr<ui::ViewController> broadcastComposer() { return ui::makeScreen(BroadcastComposerInputs::kScreen); }

std::shared_ptr<ui::ViewController> publicAccountSearch() {
  auto search = ui::makeScreen(PublicSearchInputs::kScreen, [](PublicSearchInputs& in) {
    in.searchType = PublicSearchInputs::kSearchAccounts;
    in.pubType = PublicSearchInputs::kAnyAccount;
  });
  // makeScreen may give null, so the title is set only on a screen that was made.
  if (search) search->setTitle("查找公众号");
  return search;
}

std::shared_ptr<ui::ViewController> appCentre() {
  auto list = ui::ViewController::make<SVAddAPPViewController>();
  // With nobody signed in the list gets an empty user id instead of failing.
  list->userId = CurrentUser::currentUserId().value_or("");
  return list;
}

std::shared_ptr<ui::ViewController> webAppPage(const People& entry) {
  if (entry.type != "Web") return nullptr;
  // The address and name of the row stored last; empty when the store has none.
  std::string url;
  std::string name;
  // The store's answer holds at least one row when it has a value, which makes back() valid. Rows
  // come in autoId order, so with two rows for one app the later insert supplies both address and
  // name, not the entry passed in.
  if (auto rows = SVMainApps::DbObject()->isAppExistsWithAppId(entry.appId)) {
    url = rows->back()->url;
    name = rows->back()->appName;
  }
  auto page = ui::ViewController::make<SVOpenAppViewController>();
  page->url = url;
  page->appName = name;
  return page;
}

std::shared_ptr<ui::ViewController> homeworkAssigner() { return ui::ViewController::make<SVAssignHomeWork>(); }

std::shared_ptr<ui::ViewController> discussionStarter() {
  return ui::makeScreen(ContactPickerInputs::kScreen,
                        [](ContactPickerInputs& in) { in.type = ContactPickerInputs::kStartDiscussion; });
}

std::shared_ptr<ui::ViewController> competitionHall() { return ui::makeScreen(CompetitionHallInputs::kScreen); }

std::shared_ptr<ui::ViewController> drawingScreen(const std::shared_ptr<GraffitiViewDelegate>& delegate) {
  // The delegate is captured by reference, which relies on makeScreen running this lambda before
  // it returns. A lambda kept for later would need a copy.
  return ui::makeScreen(GraffitiScreenInputs::kGraffitiScreen, [&delegate](GraffitiScreenInputs& in) {
    in.showCamera = true;
    in.delegate = delegate;
  });
}

std::shared_ptr<ui::ViewController> portalPage() { return ui::ViewController::make<SVMDTavrinViewController>(); }

std::shared_ptr<ui::ViewController> englishModule() {
  // Must run before a screen is chosen, as its answer selects between no screen, the entry check
  // and a role's container.
  const english::DeskEntry entry = english::EnglishManager::prepareFromStudyDesk();
  switch (entry) {
    case english::DeskEntry::None:
      return nullptr;
    case english::DeskEntry::Entry:
      return ui::makeScreen(EnglishEntryInputs::kEntry, [](EnglishEntryInputs& in) {
        in.themeColor = ui::Color::rgb(0.1, 0.6, 0.8, 1.0);
      });
    // Both roles open the same kind of container with the same input and differ only in the screen
    // name.
    case english::DeskEntry::Student:
    case english::DeskEntry::Teacher:
      return ui::makeScreen(
          entry == english::DeskEntry::Student ? EnglishContainerInputs::kStudent : EnglishContainerInputs::kTeacher,
          [](EnglishContainerInputs& in) { in.needGetUserSchool = true; });
  }
  // Reached only if entry holds a value outside the cases above.
  return nullptr;
}

std::shared_ptr<ui::ViewController> childLocationHome() { return ui::makeScreen(ChildLocationHomeInputs::kScreen); }

}  // namespace desk
