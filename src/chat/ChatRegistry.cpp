/*
 * Enters the chat content models in the shared class registry, each under the name its class gives
 * in kClassName. registerChatClasses has to run before any of these names is looked up there.
 */
#include "chat/ChatRegistry.h"

#include "chat/store/content/SVArticleModel.h"
#include "chat/store/content/SVChatArticlesModel.h"
#include "chat/store/content/SVChatCardModel.h"
#include "chat/store/content/SVChatEventModel.h"
#include "chat/store/content/SVChatHomeWorkModel.h"
#include "chat/store/content/SVChatLinkInfoModel.h"
#include "chat/store/content/SVChatLocationModel.h"
#include "chat/store/content/SVChatMsgMediaInfoModel.h"
#include "chat/store/content/SVChatMsgTextInfoModel.h"
#include "chat/store/content/SVChatMusicInfoModel.h"
#include "chat/store/content/SVChatWorkNoticeModel.h"

namespace {

// Taking the name from the class keeps it in one place; a type without kClassName does not compile
// here. A new content model needs its include above and a line in registerChatClasses.
template <typename T>
void addChatClass(rt::ClassRegistry& registry) {
  registry.registerClass<T>(T::kClassName);
}

}  // namespace

void registerChatClasses() {
  auto& registry = rt::ClassRegistry::shared();
  addChatClass<SVArticleModel>(registry);
  addChatClass<SVChatArticlesModel>(registry);
  addChatClass<SVChatCardModel>(registry);
  addChatClass<SVChatEventModel>(registry);
  addChatClass<SVChatHomeWorkModel>(registry);
  addChatClass<SVChatLinkInfoModel>(registry);
  addChatClass<SVChatLocationModel>(registry);
  addChatClass<SVChatMsgMediaInfoModel>(registry);
  addChatClass<SVChatMsgTextInfoModel>(registry);
  addChatClass<SVChatMusicInfoModel>(registry);
  addChatClass<SVChatWorkNoticeModel>(registry);
}
