#pragma once

// RequestSession: the one place where an HTTP request of the client gets the
// signed-in session's OAuth values (client id, access token, open id and the
// fixed OAuth fields), and the one place the own-hosts rule is applied: a
// request to a host that is not one of the client's own
// (RequestHosts::isOwnAddress: the API, graph, upload, avatar, registration
// and web hosts) gets none of them, whoever built it and wherever its address
// came from.
//
// The values are those the IM login left with the session manager, read at
// the moment the request is built, so a new login or a logout is seen at
// once. Each caller names the fields it sends, in its order (OAuthQuery).
//
// Stateless; safe from any thread. Nothing fails: no values is an empty list.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "im/core/OAuthQuery.h"
#include "platform/runtime/core/Json.h"

class RequestSession {
 public:
  using Field = OAuthQuery::Field;
  using Options = OAuthQuery::Options;

  // The session's credentials for a request to the address; nothing for an
  // address of another host.
  static std::optional<ImCredentials> credentialsFor(std::string_view url);
  // Whether the session holds an access token (a signed-in IM session).
  static bool hasAccessToken();

  // The fields as (name, value) pairs; none for another host.
  static OAuthQuery::Pairs pairs(std::string_view url, std::initializer_list<Field> fields,
                                 const Options& options = {});
  // The fields as a JSON object (client id and terminal type as numbers);
  // an empty object for another host.
  static rt::Json json(std::string_view url, std::initializer_list<Field> fields, const Options& options = {});
  // The address with the fields appended as escaped query values; the
  // address as it is for another host.
  static std::string signedURL(std::string_view url, std::initializer_list<Field> fields,
                               const Options& options = {});
};
