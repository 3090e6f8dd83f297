#pragma once

// Opens the relation detail page ("SVURInformationVC") by class name through
// rt::ClassRegistry, with its information type (3 a group, 8 a public
// account, ...), the record it shows and its title, the bottom bar hidden.
// The page receives the type and the record through ContactsScreenInputs
// when it derives from it. Nothing happens while no class is registered
// under that name. Main thread only.

#include <memory>
#include <string>

#include "foundation/model/SVModel.h"

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

std::shared_ptr<ui::ViewController> openInformationPage(ui::NavigationController& navigation, int informationType,
                                                        const std::shared_ptr<SVModel>& model,
                                                        const std::string& title);
