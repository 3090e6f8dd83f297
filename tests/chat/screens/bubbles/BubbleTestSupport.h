#pragma once

// Fixture of the message-bubble tests: a signed-in user (the screen fixture),
// a host screen whose view shows the bubbles under test, a chat file service
// that records its requests, the real screens the bubbles open, and the
// shared recording page under the names of areas still to come.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chat/screens/ChatScreens.h"
#include "chat/screens/bubbles/BubbleServices.h"
#include "tests/chat/screens/OtherAreaScreens.h"
#include "chat/screens/bubbles/BubbleSupport.h"
#include "chat/screens/bubbles/SVChatContentBaseView.h"
#include "chat/store/MessageData.h"
#include "common/CommonScreens.h"
#include "common/navigation/InformationScreenInputs.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/modal/AlertView.h"
#include "relations/screens/contacts/ContactsScreens.h"
#include "relations/screens/detail/DetailScreens.h"
#include "tests/support/ScreenTest.h"

namespace bubble_test {

// Records the downloads asked of the file service; the test answers them.
class RecordingFileService : public ChatFileService {
 public:
  void addDelegate(std::weak_ptr<SVChatMessageCenterDelegate> delegate) override {
    delegates.push_back(std::move(delegate));
  }
  void fileDown(const std::shared_ptr<SVChatMessaegModel>& model) override { full.push_back(model); }
  void fileDownThumbnail(const std::shared_ptr<SVChatMessaegModel>& model) override { thumbnails.push_back(model); }
  // Reports a finished download to every live delegate.
  void succeed(const std::shared_ptr<SVChatMessaegModel>& model) {
    for (const auto& weak : delegates)
      if (auto delegate = weak.lock()) delegate->fileDownSuccessed(model);
  }

  // Reports a failed download to every live delegate.
  void fail(const std::shared_ptr<SVChatMessaegModel>& model, int32_t code) {
    for (const auto& weak : delegates)
      if (auto delegate = weak.lock()) delegate->fileDownError(model, code);
  }

  std::vector<std::weak_ptr<SVChatMessageCenterDelegate>> delegates;
  std::vector<std::shared_ptr<SVChatMessaegModel>> full;
  std::vector<std::shared_ptr<SVChatMessaegModel>> thumbnails;
};

class BubbleTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    files = std::make_shared<RecordingFileService>();
    BubbleServices::setFileService(files);
    // The built pages the bubbles open are the real ones; the others stand recorded.
    registerCommonScreens();
    registerChatScreens();
    registerDetailScreens();
    registerContactsScreens();
    chat_test::registerOtherAreaScreens();
    host = show(ui::ViewController::create());
    own = BubbleSupport::currentUserId();
    ASSERT_NE(own, 0);
  }

  // Content models for the fixtures, filled with the fields a bubble reads.
  static SVChatMsgMediaInfoModel mediaModel(const std::string& name, const std::string& url, int64_t duration = 0,
                                            const std::string& thumbnail = "") {
    SVChatMsgMediaInfoModel media;
    media.strMediaName = name;
    media.strMediaUrl = url;
    media.lMediaDuration = duration;
    media.strThumbMediaUrl = thumbnail;
    return media;
  }

  static SVChatLocationModel locationModel(const std::string& label, double latitude = 0, double longitude = 0) {
    SVChatLocationModel place;
    place.strLebel = label;
    place.dLatitude = latitude;
    place.dLongitude = longitude;
    return place;
  }

  static SVChatCardModel cardModel(const std::string& id, const std::string& name, const std::string& avatar = "") {
    SVChatCardModel card;
    card.strUserId = id;
    card.strUserName = name;
    card.strAvatar = avatar;
    return card;
  }

  static SVChatLinkInfoModel linkModel(const std::string& title, const std::string& description,
                                       const std::string& thumbnail = "", const std::string& url = "") {
    SVChatLinkInfoModel link;
    link.strTitle = title;
    link.strDescription = description;
    link.strThumbPicUrl = thumbnail;
    link.strLinkURL = url;
    return link;
  }

  static SVChatWorkNoticeModel noticeModel(const std::string& title, const std::string& description, int64_t published,
                                           const std::string& url = "") {
    SVChatWorkNoticeModel notice;
    notice.strTitle = title;
    notice.strDescription = description;
    notice.lPublishTime = published;
    notice.strContentUrl = url;
    return notice;
  }

  static std::shared_ptr<SVArticleModel> articleModel(const std::string& title, const std::string& description,
                                                      const std::string& picture, const std::string& url) {
    auto article = std::make_shared<SVArticleModel>();
    article->strTitle = title;
    article->strDescription = description;
    article->strPicUrl = picture;
    article->strContentUrl = url;
    return article;
  }

  static SVChatArticlesModel articlesModel(std::vector<std::shared_ptr<SVArticleModel>> list) {
    SVChatArticlesModel articles;
    articles.arrArticlesArray = std::move(list);
    return articles;
  }

  // A message of a content kind, from the signed-in user or someone else.
  std::shared_ptr<MessageData> message(int contentType, bool fromSelf, const std::string& content = "") {
    auto m = std::make_shared<MessageData>();
    m->autoID = ++nextId_;
    m->contentType = contentType;
    m->userId = fromSelf ? own : 4242;
    m->userName = fromSelf ? "" : "李雷";
    m->msgType = 1001;
    m->msgContent = content;
    m->msgSendStatus = 1;
    m->creatTime = 1412152205;
    return m;
  }

  // Measures the row as the screen does, then builds the visible view.
  template <typename T = SVChatContentBaseView>
  std::shared_ptr<T> build(const std::shared_ptr<MessageData>& m, int type = 0, bool onScreen = true) {
    auto measurer = SVChatContentBaseView::create();
    measurer->setType(type);
    measurer->setMessage(m);
    rowHeight = measurer->getContentCellHeight();
    auto view = SVChatContentBaseView::viewForContentType(m->contentType, {{0, 0}, {320, 40}});
    if (!view) return nullptr;
    view->setType(type);
    view->setMessage(m);
    if (onScreen) {
      // Below the navigation bar, so that touches reach the bubble.
      auto slot = ui::View::create({{0, nextSlotY_}, {320, view->frame().size.height}});
      nextSlotY_ += view->frame().size.height;
      slot->addSubview(view);
      host->view()->addSubview(slot);
    }
    return std::dynamic_pointer_cast<T>(view);
  }

  // Leaves the pushed pages and puts away what they showed: a real page's
  // answer from the stand-in may show an alert after the test looked.
  void backToHost() {
    navigation->popToViewController(host, false);
    rt::RunLoop::main().drain();
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    rt::RunLoop::main().drain();
  }
  // The screen pushed last, through the inputs it takes (null when the top
  // screen takes other inputs).
  template <class Inputs>
  std::shared_ptr<Inputs> topScreen() {
    rt::RunLoop::main().drain();
    return std::dynamic_pointer_cast<Inputs>(navigation->topViewController());
  }

  std::shared_ptr<RecordingFileService> files;
  std::shared_ptr<ui::ViewController> host;
  int32_t own = 0;
  double rowHeight = 0;

 private:
  int32_t nextId_ = 100;
  double nextSlotY_ = 70;
};

}  // namespace bubble_test
