/*
 * Builds the chat models. Each create() goes through one template that makes an object of the
 * concrete class and then runs the shared initialiser. Classes with a single kind pass their own
 * number, while the base, media and articles classes take it from the caller.
 */
#include "im/message/SVChatMessaegModel.h"

namespace {

template <typename T>
std::shared_ptr<T> make(int32_t contentType) {
  auto model = std::make_shared<T>();
  model->initWithChatMessageContentType(contentType);
  return model;
}

}  // namespace

std::shared_ptr<SVChatMessaegModel> SVChatMessaegModel::create(int32_t contentType) {
  return make<SVChatMessaegModel>(contentType);
}

// Envelope defaults come first, then the content type. Running it again on a used model resets the
// version, push flags and lifetime but leaves ids, acceptors, group and texts alone.
void SVChatMessaegModel::initWithChatMessageContentType(int32_t contentType) {
  initWithMessageType(kChatMessageType);
  contextType = contentType;
}

std::shared_ptr<SVTextChatMessaegModel> SVTextChatMessaegModel::create() { return make<SVTextChatMessaegModel>(0); }
// The number is not checked. It should be 1, 2 or 3, since bodyOf() picks the class by number and
// gives no body on a mismatch.
std::shared_ptr<SVMediaChatMessageModel> SVMediaChatMessageModel::create(int32_t contentType) {
  return make<SVMediaChatMessageModel>(contentType);
}
std::shared_ptr<SVLocationChatMessageModel> SVLocationChatMessageModel::create() {
  return make<SVLocationChatMessageModel>(6);
}
std::shared_ptr<SVArticlesChatMessageModel> SVArticlesChatMessageModel::create(int32_t contentType) {
  return make<SVArticlesChatMessageModel>(contentType);
}
std::shared_ptr<SVEventChatMessageModel> SVEventChatMessageModel::create() { return make<SVEventChatMessageModel>(9); }
std::shared_ptr<SVCardChatMessageModel> SVCardChatMessageModel::create() { return make<SVCardChatMessageModel>(10); }
std::shared_ptr<SVMusicInfoChatMessageModel> SVMusicInfoChatMessageModel::create() {
  return make<SVMusicInfoChatMessageModel>(7);
}
std::shared_ptr<SVLinkInfoChatMessageModel> SVLinkInfoChatMessageModel::create() {
  return make<SVLinkInfoChatMessageModel>(8);
}
std::shared_ptr<SVWorkNoticeMessageModel> SVWorkNoticeMessageModel::create() {
  return make<SVWorkNoticeMessageModel>(14);
}
