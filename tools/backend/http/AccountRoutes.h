#pragma once

// The account calls of the stand-in: on the API host "/v2/user/set_info"
// (form fields into the profile), "/v2/user/get_info" and
// "/v2/user/get_info_base" (the account record), "/v2/comp/myschool" (the
// user's schools); on the registration service "/Register/RegisterUser".

namespace backend {

class HttpBackend;

void installAccountRoutes(HttpBackend& backend);

}  // namespace backend
