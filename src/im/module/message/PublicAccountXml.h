#pragma once

// PublicAccountXml: the XML form of public-account messages, on libxml2's
// document tree. document() writes an outgoing chat model as the "xml"
// document the public-account service takes (UTF-8, with the declaration):
// ToUserName, FromUserName, CreateTime (whole seconds), MsgId "0", Random (the
// whole 64-bit local id), then the elements of its content type (text,
// picture, voice, video, location, link, event, card; other kinds none).
// reply() reads the service's answer into an incoming model: a text, picture
// or articles model chosen by the last recognised "MsgType", group 0.
//
// Replies are read within BoundedXml's bounds: entity references are never
// expanded past a small limit, however the document nests or repeats them.
//
// Class operations only, thread-safe. Failures are values: reply() answers an
// error (domain kDomain) for bytes that are not a well-formed document
// (kNotXml), for a reply whose size or texts pass the bounds (kTooLarge), and
// nullptr for a document without a recognised "MsgType".

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/core/Status.h"

class PublicAccountXml {
 public:
  static constexpr std::string_view kDomain = "PublicAccountXml";
  enum Code : long { kNotXml = 1, kWriteFailed = 2, kTooLarge = 3 };

  static rt::Result<std::string> document(const SVChatMessaegModel& model);
  static rt::Result<std::shared_ptr<SVChatMessaegModel>> reply(std::string_view bytes);

  // The part of a file-service key after its first "|" ("" without one).
  static std::string fileName(const std::string& mediaURL);
  // The leading decimal integer of a text (optional blanks and sign), else 0.
  static int64_t leadingInteger(std::string_view text);
};
