/*
 * Makes a complete mock exam that can be sat without recorded audio. Sine tones are encoded to MP3
 * in memory and served from fixed paths, while the paper is assembled as nested JSON of sections,
 * summaries and questions that name those paths. seed() publishes the prompts first, then builds
 * the paper, publishing the question tones on the way, and last installs the paper routes and sets
 * the same paper for two homework ids. The caller gets the routes back to add further papers.
 */
#include "tools/run/DemoMockExam.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/voice/PCMToMP3.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/EnglishRoutes.h"
#include "tools/backend/http/routes/MockExamRoutes.h"

namespace demo_mock_exam {

// The in-time homework of DemoHomework: its id, book and paper.
constexpr int kDoWorkId = DemoMockExam::kHomeworkId;

// `seconds` of a soft tone as MP3, through the client's own writer.
std::string examTone(double seconds, double hertz) {
  // The name holds the pitch in whole hertz. Tones are made one after another, and each file is
  // read and removed before the next is written.
  const auto file = std::filesystem::temp_directory_path() /
                    ("kelpa-demo-exam-" + std::to_string(static_cast<int>(hertz)) + ".mp3");
  auto writer = PCMToMP3::create();
  writer->setFilePath(file.string());
  writer->start();
  // Two bytes are reserved per 16-bit sample, so a 2 second tone takes 2 * kSampleRate samples and
  // twice as many bytes.
  const int count = static_cast<int>(seconds * PCMToMP3::kSampleRate);
  std::vector<uint8_t> pcm(static_cast<std::size_t>(count) * 2);
  for (int i = 0; i < count; ++i) {
    const auto sample = static_cast<int16_t>(3000 * std::sin(2 * M_PI * hertz * i / PCMToMP3::kSampleRate));
    // The low byte goes first: a peak sample of 3000 (0x0BB8) is stored as B8 0B. The mask and the
    // shift give the right two bytes for negative samples too, -1 becoming FF FF.
    pcm[2 * static_cast<std::size_t>(i)] = static_cast<uint8_t>(sample & 0xff);
    pcm[2 * static_cast<std::size_t>(i) + 1] = static_cast<uint8_t>((sample >> 8) & 0xff);
  }
  writer->addData(pcm);
  // The writer must be stopped before the file is read back, or the end of the MP3 could be absent
  // from the bytes.
  writer->stop();
  std::ifstream in(file, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing; the bytes are in memory by then.
  std::filesystem::remove(file, ec);
  return bytes;
}

// Serves the bytes at one path of the file host ("/kelpa" on the API host).
void serveFile(backend::HttpBackend& http, const std::string& path, std::string bytes) {
  // The handler owns the bytes, so they outlive the call that seeded them, and as the lambda is
  // not mutable, repeated requests are answered from the same unchanged string.
  http.api().route(
      "GET", "/kelpa" + path,
      [bytes = std::move(bytes)](const backend::HttpCall&) { return backend::HttpReply::bytes(bytes, "audio/mpeg"); },
      true);
}

rt::Json examQuestion(int id, const std::string& audio, int playNumber, const char* answer = "",
                  const char* options = nullptr) {
  rt::Json q = {{"id", id}, {"publishQuesSummaryId", 900 + id}, {"audio", audio}, {"playNumber", playNumber},
                {"scores", 1}, {"answer", answer}};
  // The key is left out altogether for questions without choices, rather than sent as null or as
  // empty text.
  if (options) q["options"] = options;
  return q;
}

// Wraps the questions in a single summary. Its id and kind both follow from the section type (type
// 3 gives id 803), and attachment, scene and hearing are present even when empty.
rt::Json examSection(int types, const char* topic, rt::Json questions, const std::string& attachment = "",
                 const char* scene = "", const char* hearing = "") {
  return {{"types", types},
          {"topic", topic},
          {"listQuesSummary", rt::Json::array({{{"id", 800 + types},
                                                {"kind", types},
                                                {"attachment", attachment},
                                                {"scene", scene},
                                                {"hearing", hearing},
                                                {"listQues", std::move(questions)}}})}};
}

}  // namespace demo_mock_exam

// Keep the returned pointer until another owner holds it, because the route table refers to the
// paper routes weakly. DemoPaperReview::seed becomes such an owner by capturing it in a handler.
std::shared_ptr<backend::MockExamRoutes> DemoMockExam::seed(backend::HttpBackend& http,
                                                           const std::shared_ptr<backend::EnglishRoutes>& english,
                                                           std::int64_t) {
  const char* prompts[] = {"startexam", "ksdt", "L1", "L2", "L3", "L4", "L5", "examend"};
  for (std::size_t i = 0; i < std::size(prompts); ++i) {
    // The pitch rises by 44 Hz per prompt, from 392 for startexam to 700 for examend, so the
    // prompts can be told apart by ear.
    demo_mock_exam::serveFile(http, std::string("/UploadFile/mp3/shenzhen/") + prompts[i] + ".mp3",
          demo_mock_exam::examTone(1.0, 392 + 44 * static_cast<double>(i)));
  }
  // Publishes a tone and returns the path the paper should carry. The path lacks the "/kelpa"
  // prefix that serveFile adds: q1 is named as /UploadFile/mp3/demo-exam/q1.mp3 but answered under
  // /kelpa.
  auto audio = [&](const std::string& name, double seconds, double hertz) {
    const std::string path = "/UploadFile/mp3/demo-exam/" + name + ".mp3";
    demo_mock_exam::serveFile(http, path, demo_mock_exam::examTone(seconds, hertz));
    return path;
  };
  const char* greetings = R"({"A":"Nice to meet you, too.","B":"Good idea.","C":"I'm fine, thank you."})";
  const char* weather = R"({"A":"It's sunny.","B":"It's Monday.","C":"It's ten o'clock."})";
  const char* place = R"({"A":"At the library.","B":"At the cinema.","C":"At the park."})";
  rt::Json paper = {
      {"paperTitle", "模拟试卷一"},
      {"listBookTemplate",
       rt::Json::array(
           {demo_mock_exam::examSection(1, "听句子，选择最恰当的答语",
                    rt::Json::array({demo_mock_exam::examQuestion(1, audio("q1", 2, 523), 2, "C", greetings),
                                     demo_mock_exam::examQuestion(2, audio("q2", 2, 587), 1, "A", weather)})),
            demo_mock_exam::examSection(1, "听对话，选择正确答案", rt::Json::array({demo_mock_exam::examQuestion(3, audio("q3", 3, 659), 1, "A", place)}),
                    audio("g1", 2, 330), "", "W: Where were you yesterday? M: I read books at the library."),
            demo_mock_exam::examSection(2, "听对话，回答问题", rt::Json::array({demo_mock_exam::examQuestion(4, audio("q4", 3, 698), 1)}), "",
                    "Tom and Mary are talking about the weekend.", "M: What did you do last weekend?"),
            demo_mock_exam::examSection(3, "听短文，回答问题",
                    rt::Json::array({demo_mock_exam::examQuestion(5, audio("q5", 3, 784), 1), demo_mock_exam::examQuestion(6, audio("q6", 3, 880), 1)}),
                    audio("g3", 4, 349), "", "My name is Li Lei. I get up at six every day."),
            demo_mock_exam::examSection(4, "看图说话：请根据你的生活，谈谈你的周末", rt::Json::array({demo_mock_exam::examQuestion(7, "", 0)}))})}};
  auto exams = backend::MockExamRoutes::install(http, english);
  // The copy has to come first, since the next line moves the paper away.
  exams->setPaper(DemoMockExam::kOverdueHomeworkId, paper);
  exams->setPaper(demo_mock_exam::kDoWorkId, std::move(paper));
  return exams;
}
