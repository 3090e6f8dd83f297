/*
 * Ties each competition screen class to the name its inputs type declares, so the shared class
 * registry can make the screen from that name alone.
 */
#include "apps/screens/competition/CompetitionScreens.h"

#include "apps/screens/competition/CompetitionScreenInputs.h"
#include "apps/screens/competition/SVCompetitionDetailViewController.h"
#include "apps/screens/competition/SVCompetitionQueryViewController.h"
#include "apps/screens/competition/SVContestHallViewController.h"
#include "platform/runtime/core/Object.h"

namespace {

// Inputs is deduced from the name passed in, so callers spell out only the screen class.
template <typename Screen, typename Inputs>
void registerCompetitionScreen(const ui::ScreenName<Inputs>& name) {
  auto& registry = rt::ClassRegistry::shared();
  // The first registration of a name wins; a later call leaves its factory in place.
  if (registry.isRegistered(name.className())) return;
  registry.registerClass(name.className(),
                         [] { return std::static_pointer_cast<rt::Object>(ui::ViewController::make<Screen>()); });
}

}  // namespace

void registerCompetitionScreens() {
  registerCompetitionScreen<SVContestHallViewController>(CompetitionHallInputs::kScreen);
  registerCompetitionScreen<SVCompetitionDetailViewController>(CompetitionDetailInputs::kScreen);
  registerCompetitionScreen<SVCompetitionQueryViewController>(CompetitionQueryInputs::kScreen);
}
