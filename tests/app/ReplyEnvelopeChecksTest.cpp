// The reply check of every area's data controllers, over the same replies:
// the request layer's own check wants both "errcode" and "ret"; the areas'
// own checks read a missing key as 0, and the English module hands a refusal
// back as the raw reply.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "english/request/SVKESDataController.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "friendzone/classcircle/SVCZDatasController.h"
#include "friendzone/data/SVFZDatasController.h"
#include "relations/contact/SVURAddFriendDataController.h"
#include "relations/contact/SVURContactDatasController.h"
#include "relations/search/SVURSearchAllTypeDataController.h"
#include "relations/search/SVURSearchRelationDataController.h"
#include "request/core/SVHTTPRequestCon.h"
#include "request/core/SVRequestDataAn.h"

namespace {

// What the analysis hands on, in one line: "error <domain> <code>", "model"
// or "reply" (the raw dictionary).
std::string outcome(const SVRequestDataAnClass& analyser, const std::string& body) {
  // Both template arguments and the 101 stay the same for every reply, so only the analyser and
  // the body can change the outcome. The error test comes first, which means a result carrying an
  // error is reported as one whatever else it holds.
  const RequestResult result =
      SVRequestDataAn::dataAnalysisWithClass(AnswerClass::of<SVModelUserInfo>(), 101, body, analyser);
  if (result.isError()) return fmt::format("error {} {}", result.error().domain(), result.error().code());
  if (result.isDictionary()) return "reply";
  if (result.objectAs<SVModelUserInfo>()) return "model";
  return "nothing";
}

struct Reply {
  const char* name;
  std::string body;
};

// The position in this list is the key: the test loop pairs reply i with entry i of an area's
// outcomes. A new reply therefore needs a new outcome at the same place in each area. "errcode"
// appears both as a number and as the string "0".
const std::vector<Reply> kReplies = {
    {"errcode without ret", R"({"errcode":5,"msg":"X"})"},
    {"success without ret", R"({"errcode":0,"data":{"realName":"李雷"}})"},
    {"neither key", R"({"data":{"realName":"李雷"}})"},
    {"ret alone failed", R"({"errcode":"0","ret":3,"msg":"Y"})"},
    {"ret alone, nothing said", R"({"ret":2})"},
    {"both zero", R"({"errcode":"0","ret":0,"msg":"","data":{"realName":"李雷"}})"},
    {"no JSON object", "<html>502</html>"},
};

struct Area {
  const char* name;
  std::function<SVRequestDataAnClass()> analyser;
  std::vector<std::string> outcomes;  // one per reply, in kReplies' order
};

template <class Controller>
std::function<SVRequestDataAnClass()> analyserOf() {
  // Builds a fresh controller per call and takes only its analyser. The lambda keeps no
  // controller, so the analyser is used after the lambda has returned.
  return [] { return Controller::create()->ObjAnClass(); };
}

TEST(ReplyEnvelopeChecksTest, EachAreasControllerChecksRepliesAsItsAreaSays) {
  // Six outcomes for the first six replies. With {"ret":2} the missing errcode gives code 0 and,
  // as there is no msg, the ret itself becomes the domain: "error 2 0". With ret 3 and msg "Y" the
  // code is still the errcode, hence "error Y 0".
  const std::vector<std::string> lenient = {"error X 5", "model", "model", "error Y 0", "error 2 0", "model"};
  // Completes the shared six with the outcome for the HTML body, the one reply on which these
  // areas differ. It works on a copy, so the next area starts from six again.
  auto with = [&](std::string notJson) {
    auto outcomes = lenient;
    outcomes.push_back(std::move(notJson));
    return outcomes;
  };
  const std::vector<Area> areas = {
      {"request layer", [] { return SVRequestDataAn::analyserClass(); },
       {"error 服务器出错 99999", "error 服务器出错 99999", "error 服务器出错 99999", "error Y 0",
        "error 服务器出错 99999", "model", "error 服务器出错 99999"}},
      {"friend zone", analyserOf<SVFZDatasController>(), with("error json错误 100")},
      {"class circle", analyserOf<SVCZDatasController>(), with("error 服务器出错 99999")},
      {"relation search", analyserOf<SVURSearchRelationDataController>(), with("error 服务器出错 99999")},
      {"search of every kind", analyserOf<SVURSearchAllTypeDataController>(), with("error 服务器出错 99999")},
      {"adding a friend", analyserOf<SVURAddFriendDataController>(), with("error 服务器出错 99999")},
      {"contacts", analyserOf<SVURContactDatasController>(), with("error 服务器出错 10001")},
      {"English module", analyserOf<SVKESDataController>(),
       {"reply", "model", "model", "reply", "reply", "model", "error 服务器返回的数据无法解析 99998"}},
  };
  for (const auto& area : areas) {
    const SVRequestDataAnClass analyser = area.analyser();
    // An empty analyser ends the test here, before it is handed to the analysis.
    ASSERT_TRUE(analyser) << area.name;
    for (std::size_t i = 0; i < kReplies.size(); ++i) {
      EXPECT_EQ(outcome(analyser, kReplies[i].body), area.outcomes[i]) << area.name << ", " << kReplies[i].name;
    }
  }
}

}  // namespace
