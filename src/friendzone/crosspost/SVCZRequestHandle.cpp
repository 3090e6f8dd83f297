/*
 * Maps a publishing type to its full address, asking for the API base URL anew on each call; a
 * type it does not know gives nullopt.
 */
#include "friendzone/crosspost/SVCZRequestHandle.h"

#include "request/core/RequestHosts.h"

std::optional<std::string> SVCZRequestHandle::requestURLWithType(std::int32_t type) const {
  switch (type) {
    case kPublishText:
      return RequestHosts::current().apiBaseURL() + "/v2/t/add";
    case kPublishPictures:
      return RequestHosts::current().apiBaseURL() + "/v2/t/add_pic_url";
    case kPublishAudio:
      return RequestHosts::current().apiBaseURL() + "/v2/t/add_audio_url";
    default:
      return std::nullopt;
  }
}
