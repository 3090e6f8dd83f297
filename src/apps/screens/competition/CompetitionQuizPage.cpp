/*
 * Sets up an in-app browser page for one competition, records which competition is being played
 * and pushes the page.
 */
#include "apps/screens/competition/CompetitionQuizPage.h"

#include "apps/competition/CompetitionRecords.h"
#include "common/web/SVHomeworkShowViewController.h"
#include "platform/ui/controllers/NavigationController.h"

std::shared_ptr<ui::ViewController> CompetitionQuizPage::open(
    const std::shared_ptr<ui::NavigationController>& navigation, const SVCompetitionItem& item) {
  // Checked first, so without a navigation no competition is noted and no page is made.
  if (!navigation) return nullptr;
  auto page = ui::ViewController::make<SVHomeworkShowViewController>();
  page->topViewTitle = kTitle;
  page->hiddenSafairButton = true;
  page->contentType = 1;
  page->type = 0;
  page->competitionId = item.compId;
  // When no address can be built, the page gets an empty one.
  page->urlString = CompetitionRecords::quizAddress(item.compUrl).value_or("");
  // The result panel names the competition its certificate is for.
  CompetitionRecords::noteCompetition(item.compId, item.name.value_or(""));
  navigation->pushViewController(page, true);
  return page;
}
