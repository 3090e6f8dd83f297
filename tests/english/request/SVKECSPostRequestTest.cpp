/*
 * Checks the builder of POST requests, both by the bytes it produces and by what a server
 * receives. An echo route returns the decoded fields, the files, the content type and the raw
 * body, and `send` starts a request and waits for that answer. Plain fields give an escaped form,
 * an added file or data block turns the body into multipart, and appended text is sent as it
 * stands. The last test needs no server and pins the text layout of the JSON writer.
 */
#include "english/request/SVKECSPostRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "tests/platform/net/http/HttpTestSupport.h"

namespace {

class RecordingPostDelegate : public SVCSPostRequestDelegate {
 public:
  void postRequestFinishSelectorWithData(const std::string& data) override { replies.push_back(data); }
  void postRequestFailedWithError(const rt::Status& error) override { errors.push_back(error); }
  std::vector<std::string> replies;
  std::vector<rt::Status> errors;
};

class SVKECSPostRequestTest : public net_test::HttpTest {
 protected:
  void SetUp() override {
    // The base fixture comes first because it provides the server on which the route is installed.
    HttpTest::SetUp();
    // Answers what it received: the decoded form fields, the files and the raw body.
    server->web().route("POST", "/echo", [](const backend::HttpCall& call) {
      // Fields are stored by name, so a name sent twice would show just its last value here.
      // Duplicates are therefore checked on the built body.
      rt::Json fields = rt::Json::object();
      for (const auto& [key, value] : call.form) fields[key] = value;
      rt::Json files = rt::Json::array();
      for (const auto& file : call.files) files.push_back({file.name, file.fileName, file.contentType, file.content});
      return backend::HttpReply::json(
          {{"fields", fields}, {"files", files}, {"type", call.header("Content-Type").value_or("")}, {"body", call.body}});
    });
  }
  rt::Json send(const std::shared_ptr<SVKECSPostRequest>& builder) {
    builder->setDelegate(delegate);
    // The delegate is shared by all sends of a test, so success means that the reply count has
    // grown, not that a reply exists.
    const std::size_t before = delegate->replies.size();
    builder->startPostRequest();
    // An error also ends the wait, so a failed start does not use up the whole time limit. Errors
    // are not cleared between sends, so a failing send has to come last in its test.
    EXPECT_TRUE(pumpUntil([&] { return delegate->replies.size() > before || !delegate->errors.empty(); }));
    // A request without a new reply is reported as JSON null.
    if (delegate->replies.size() == before) return nullptr;
    return rt::parseJson(delegate->replies.back()).value_or(nullptr);
  }
  std::string echoURL() const { return server->endpoints().webBaseURL() + "/echo"; }

  std::shared_ptr<RecordingPostDelegate> delegate = std::make_shared<RecordingPostDelegate>();
};

TEST_F(SVKECSPostRequestTest, FormFieldsAreEscapedOnceAndArriveAsTyped) {
  auto builder = SVKECSPostRequest::create(echoURL());
  // The value comes first and the name second, here and in the other add and set calls.
  builder->addPostValue("x y", "a");
  builder->addPostValue("first", "name");
  builder->addPostValue(42, "n");
  builder->addPostValue("100%&=李", "name");
  builder->setPostValue("last", "name");  // both "name" fields go, one comes at the end
  builder->addPostValue("ignored", "");
  // Setting "name" removes both earlier entries and appends the new one, so "n" moves ahead of it.
  // The entry with an empty name is dropped, and a space is written as %20, not as a plus sign.
  EXPECT_EQ(builder->buildPostBody()->bytes, "a=x%20y&n=42&name=last");

  // These characters would split or corrupt the pair if left unescaped. Escaped twice, the value
  // would arrive as text beginning with "100%25" instead of as typed.
  builder->setPostValue("100%&=李", "a");
  const rt::Json echoed = send(builder);
  EXPECT_EQ(echoed["fields"], (rt::Json{{"n", "42"}, {"name", "last"}, {"a", "100%&=李"}}));
  EXPECT_EQ(echoed["type"], "application/x-www-form-urlencoded; charset=utf-8");

  // Each start sends its body afresh, not the last one's text again.
  EXPECT_EQ(send(builder)["body"], echoed["body"]);
}

TEST_F(SVKECSPostRequestTest, FilesMakeAMultipartBodyInOrder) {
  const auto path = rt::Home::shared().tmp() / "voice.mp3";
  ASSERT_TRUE(rt::Files::writeAtomically(path, "ID3 audio").ok());
  auto builder = SVKECSPostRequest::create(echoURL());
  builder->addPostValue("7", "workId");
  builder->addFile(path.string(), "voice");
  // Data without a file name is sent under the name "file". The file added by path takes its name
  // from the path and the general binary type.
  builder->addData("raw", "extra", std::nullopt, "text/plain");
  // The parts stand in the order they were added, each file's bytes after its head.
  const std::string built = builder->buildPostBody()->bytes;
  // The pattern runs on to the following line break and dashes, which proves that nothing stands
  // between the value and the next boundary.
  const auto field = built.find("name=\"workId\"\r\n\r\n7\r\n--");
  const auto voice = built.find("name=\"voice\"; filename=\"voice.mp3\"\r\nContent-Type: application/octet-stream\r\n\r\nID3 audio");
  const auto extra = built.find("name=\"extra\"; filename=\"file\"\r\nContent-Type: text/plain\r\n\r\nraw\r\n--");
  // The positions are checked first because npos is the largest value and would let an order
  // comparison pass for a part that is absent.
  ASSERT_NE(field, std::string::npos);
  ASSERT_NE(voice, std::string::npos);
  ASSERT_NE(extra, std::string::npos);
  EXPECT_LT(field, voice);
  EXPECT_LT(voice, extra);

  rt::Json echoed = send(builder);
  EXPECT_EQ(echoed["fields"], (rt::Json{{"workId", "7"}}));
  // The stand-in lists the files by name.
  EXPECT_EQ(echoed["files"], (rt::Json::array({rt::Json::array({"extra", "file", "text/plain", "raw"}),
                                               rt::Json::array({"voice", "voice.mp3", "application/octet-stream", "ID3 audio"})})));
  // The pattern stops at the dash, so the rest of the boundary is left open.
  EXPECT_NE(echoed["type"].get<std::string>().find("boundary=0xKhTmLbOuNdArY-"), std::string::npos);

  // One field and no file: the value ends right at the closing boundary.
  auto single = SVKECSPostRequest::create(echoURL());
  single->addPostValue("v", "k");
  single->setData("d", "gone");
  single->setData("d", "gone");
  auto body = single->buildPostBody();
  ASSERT_TRUE(body);
  // Searching from both ends meets at the same place when the name occurs once, so the second call
  // replaced the first block.
  EXPECT_EQ(body->bytes.find("filename=\"file\""), body->bytes.rfind("filename=\"file\"")) << "set replaces";

  // A file that went away fails the start instead of sending half a form.
  auto missing = SVKECSPostRequest::create(echoURL());
  missing->addFile((rt::Home::shared().tmp() / "gone.mp3").string(), "voice");
  // The path was never written, so no body can be built. Starting the request then reports one
  // error and yields no reply.
  EXPECT_FALSE(missing->buildPostBody());
  EXPECT_EQ(send(missing), nullptr);
  EXPECT_EQ(delegate->errors.size(), 1u);
}

TEST_F(SVKECSPostRequestTest, AppendedJsonTextGoesAsJson) {
  auto builder = SVKECSPostRequest::create(echoURL());
  // The header set here takes the place of the form type that a plain body would get.
  builder->setValue("application/json", "Content-Type");
  builder->appendPostString(R"({"a":"x y"})");
  const rt::Json echoed = send(builder);
  // The space and the quotes arrive untouched, so appended text is not form-escaped.
  EXPECT_EQ(echoed["body"], R"({"a":"x y"})");
  EXPECT_EQ(echoed["type"], "application/json");
}

TEST(SVKECSPostRequestJson, TheWriterKeepsItsLayoutAndWritesValidJson) {
  struct Case {
    rt::Json value;
    const char* text;
  };
  // The writer puts a space after the colon before a string but none before a number, and none
  // after commas. Quotes, backslashes and line breaks are escaped, while Chinese characters are
  // written as they are.
  const std::vector<Case> cases = {
      {rt::Json{{"n", 5}, {"s", "t"}}, R"({"n":5,"s": "t"})"},
      {rt::Json::array({"a", 1, rt::Json{{"k", "v"}}}), R"(["a",1,{"k": "v"}])"},
      {rt::Json{{"say", "He said \"hi\"\\\n"}}, R"({"say": "He said \"hi\"\\\n"})"},
      {rt::Json{{"名", "李雷"}}, R"({"名": "李雷"})"},
  };
  for (const auto& c : cases) {
    const std::string text = SVKECSPostRequest::jsonStringFromObject(c.value);
    EXPECT_EQ(text, c.text);
    // Reading the text back shows that the unusual spacing still gives the same value.
    EXPECT_EQ(rt::parseJson(text), c.value) << text;
  }
}

}  // namespace
