#pragma once

// SVMDHonmeViewController: the study desk, the first tab's screen. For now it
// is the screen, its title (set by the root screen), the IM connection state
// at the left of its bar and the English module's tile; the desk's other
// applications come with the app centre.
//
// Made with ui::ViewController::make<SVMDHonmeViewController>() (also by
// class name); owned by its tab's navigation controller. Main thread only.

#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/navigation/ConnectionStateRelay.h"
#include "platform/ui/views/Button.h"

class SVMDHonmeViewController : public SVUIViewController {
 public:
  std::string className() const override { return "SVMDHonmeViewController"; }
  void init() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The English module's tile: fills the module session and opens the entry
  // check, or the container of a role already stored; nothing when the
  // session cannot be filled.
  void indicate_kelpaEnglish();
  const std::shared_ptr<ui::Button>& englishTile() const { return englishTile_; }

  // The child-location tile: pushes the child-location home, the bottom bar
  // hidden while it shows.
  void indicate_voravoz();
  const std::shared_ptr<ui::Button>& locationTile() const { return locationTile_; }

  // The knowledge competitions' tile: the competition hall, the bottom bar
  // hidden while it shows; without a school an alert says none can start.
  void indicate_competitions();
  const std::shared_ptr<ui::Button>& competitionTile() const { return competitionTile_; }

 private:
  std::unique_ptr<ConnectionStateRelay> linkStatus_;
  std::shared_ptr<ui::Button> englishTile_;
  std::shared_ptr<ui::Button> locationTile_;
  std::shared_ptr<ui::Button> competitionTile_;
};
