/*
 * Turns a GET or POST call into a queued connection and relays its outcome. Both entry points meet
 * in send(), which checks the network, builds and initialises the connection, lets the subclass
 * adjust it, attaches a picture and queues it last. The blocks given to the connection come back
 * through the virtual finishRequestDatas and failedRequestDatas, so a subclass override sees an
 * outcome before the delegate does.
 */
#include "request/core/SVHTTPRequestCon.h"

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/Image.h"
#include "request/core/SVRequestConnection.h"
#include "request/session/SVController.h"

bool SVHTTPRequestCon::doGetRequest(const rt::Json& params, const AnswerClass& anClass, std::int32_t type,
                                    const rt::Json& userInfo) {
  return send(false, params, anClass, type, userInfo);
}

bool SVHTTPRequestCon::doPostRequest(const rt::Json& params, const AnswerClass& anClass, std::int32_t type,
                                     const rt::Json& userInfo) {
  return send(true, params, anClass, type, userInfo);
}

bool SVHTTPRequestCon::doSelectNetWork() {
  if (SVController::SObject()->connectedToNetWork()) return true;
  if (auto listener = delegate()) {
    // Goes straight to the delegate, so a subclass override of failedRequestDatas does not see
    // this failure.
    listener->failedRequestDatas(nullptr, nullptr, rt::Status::Error(kNoNetworkMessage, 0, ""));
  }
  return false;
}

bool SVHTTPRequestCon::send(bool post, const rt::Json& params, const AnswerClass& anClass, std::int32_t type,
                            const rt::Json& userInfo) {
  rt::mainQueue()->assertCurrent("SVHTTPRequestCon::send");
  if (!doSelectNetWork()) return false;
  anClass_ = anClass;

  // The blocks keep the controller alive while the request is in flight.
  auto controller = std::static_pointer_cast<SVHTTPRequestCon>(shared_from_this());
  auto completed = [controller, userInfo](const std::shared_ptr<SVRequestConnection>& connection,
                                          const RequestResult& result) {
    controller->finishRequestDatas(connection, userInfo, result);
  };
  auto failed = [controller, userInfo](const std::shared_ptr<SVRequestConnection>& connection,
                                       const std::optional<rt::Status>& error) {
    controller->failedRequestDatas(connection, userInfo, error);
  };

  auto connection = std::make_shared<SVRequestConnection>();
  // Both classes must be set before the init call, which asks the handle class for the URL and
  // falls back to a default when none is set.
  connection->setObjAnClass(ObjAnClass_);
  connection->setObjHaClass(ObjHaClass_);
  const bool made = post ? connection->initWithRequestType(type, params, anClass, completed, failed)
                         : connection->initWithRequestGetType(type, params, anClass, completed, failed);
  // The delegate hears nothing here; the NO is the caller's only sign, unlike the missing network
  // above.
  if (!made) return false;
  prepareConnection(*connection);

  if (post && params.is_object()) {
    auto picture = params.find(kPictureParam);
    // The image is loaded only as a test; the connection gets the path. If it cannot be read, the
    // request still goes out, without the file.
    if (picture != params.end() && picture->is_string() &&
        ui::Image::imageWithContentsOfFile(picture->get<std::string>()).ok()) {
      connection->addFile(picture->get<std::string>(), kPictureField);
    }
  }
  addRequestConnction(connection);
  return true;
}

void SVHTTPRequestCon::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                          const rt::Json& userInfo, const RequestResult& result) {
  // The connection sends its own errors to the failed block, so this serves an override that turns
  // a result into an error before calling the inherited operation. dataSouces_ keeps the earlier
  // success.
  if (result.isError()) {
    if (auto listener = delegate()) listener->failedRequestDatas(request, userInfo, result.error());
    return;
  }
  // Stored before the delegate is called, so the delegate can already read it through
  // dataSouces().
  dataSouces_ = result;
  if (auto listener = delegate()) listener->finishRequestDatas(request, userInfo, result);
}

void SVHTTPRequestCon::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                          const rt::Json& userInfo, const std::optional<rt::Status>& error) {
  if (auto listener = delegate()) listener->failedRequestDatas(request, userInfo, error);
}
