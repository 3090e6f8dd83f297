#include "chat/screens/ChatScreens.h"

#include "chat/screens/RelationNamesFromLists.h"
#include "chat/screens/list/DrawingSender.h"
#include "chat/screens/list/SVKPRecentlyMainViewController.h"

void registerChatScreens() {
  ChatRelationNames::install(std::make_shared<RelationNamesFromLists>());
  DrawingShareService::install(std::make_shared<DrawingSender>());
  rt::ClassRegistry::shared().registerClass(SVKPRecentlyMainViewController::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(
        ui::ViewController::make<SVKPRecentlyMainViewController>());
  });
}
