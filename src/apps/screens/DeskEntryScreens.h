#pragma once

// The screens the study desk opens from its tiles, header buttons and
// launchers, each made ready to push (inputs filled); the desk only pushes
// them. A null screen means there is nothing to open. Main thread only.

#include <memory>

class GraffitiViewDelegate;
class People;

namespace ui {
class ViewController;
}

namespace desk {

std::shared_ptr<ui::ViewController> broadcastComposer();
// "查找公众号": the search of public accounts of any kind.
std::shared_ptr<ui::ViewController> publicAccountSearch();
// "更多": the app-centre list for the current user.
std::shared_ptr<ui::ViewController> appCentre();
// The page of a web app with the address and name of its row stored last;
// null for an entry that is not a web app.
std::shared_ptr<ui::ViewController> webAppPage(const People& entry);
std::shared_ptr<ui::ViewController> homeworkAssigner();
std::shared_ptr<ui::ViewController> discussionStarter();
std::shared_ptr<ui::ViewController> competitionHall();
// The drawing screen with its camera, reporting to `delegate`.
std::shared_ptr<ui::ViewController> drawingScreen(const std::shared_ptr<GraffitiViewDelegate>& delegate);
std::shared_ptr<ui::ViewController> portalPage();
// Fills the English module's session and gives its entry check, or the
// container of a role already stored; null when the session cannot be filled.
std::shared_ptr<ui::ViewController> englishModule();
std::shared_ptr<ui::ViewController> childLocationHome();

}  // namespace desk
