/*
 * Builds each poller request's URL by appending its type's path to the current API host; an
 * unmatched type appends nothing.
 */
#include "friendzone/poll/SVFDNewMessageRequestHandle.h"

#include "friendzone/poll/SVFDNewMessage.h"
#include "request/core/RequestHosts.h"

std::optional<std::string> SVFDNewMessageRequestHandle::requestURLWithType(std::int32_t type) const {
  std::string path;
  if (type == SVFDNewMessage::kQueryFriendZone) path = "/friendscircle/querynewmsg";
  if (type == SVFDNewMessage::kQueryClassCircle) path = "/v2/t/new";
  return RequestHosts::current().apiBaseURL() + path;
}
