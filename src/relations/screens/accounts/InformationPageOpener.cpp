/*
 * Creates the information page by name, fills in its inputs and title, pushes it, and returns it,
 * or nullptr when none could be made.
 */
#include "relations/screens/accounts/InformationPageOpener.h"

#include "platform/runtime/core/Object.h"
#include "platform/ui/controllers/NavigationController.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"

std::shared_ptr<ui::ViewController> openInformationPage(ui::NavigationController& navigation, int informationType,
                                                        const std::shared_ptr<SVModel>& model,
                                                        const std::string& title) {
  auto page = std::dynamic_pointer_cast<ui::ViewController>(
      rt::ClassRegistry::shared().create(ContactsScreenInputs::kInformation));
  if (!page) return nullptr;
  // Inputs go in before the push, so the page has them once shown; a page without
  // ContactsScreenInputs gets its title only.
  if (auto* inputs = dynamic_cast<ContactsScreenInputs*>(page.get())) {
    inputs->type = informationType;
    inputs->model = model;
  }
  page->setTitle(title);
  page->setHidesBottomBarWhenPushed(true);
  navigation.pushViewController(page, true);
  return page;
}
