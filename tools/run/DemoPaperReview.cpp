/*
 * Prepares a finished exam for review: the questions, the pupil's answers and the media they point
 * to. seed() collects tones and one picture in a shared map, and each item it stores yields the
 * absolute URL that goes into the JSON. A single pattern route then serves the whole map by file
 * name. The paper is set last, under the id of the homework that the overdue list shows as done.
 */
#include "tools/run/DemoPaperReview.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/voice/PCMToMP3.h"
#include "platform/ui/graphics/Image.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/MockExamRoutes.h"

namespace {

// The answered homework of DemoHomework's overdue list.
constexpr int kDoWorkId = 12;
// Serves both as the tail of the base URL and as the start of the route pattern. It needs the
// slash at each end, because file names are appended directly, and must stay free of characters
// special to a regular expression.
constexpr const char* kFolder = "/demo-review/";

// `seconds` of a soft tone as MP3, through the client's own writer.
std::string reviewTone(double seconds, double hertz) {
  // The prefix differs from the one in DemoMockExam, so tones of equal pitch from the two seeders
  // do not share a temporary file.
  const auto file = std::filesystem::temp_directory_path() /
                    ("kelpa-demo-review-" + std::to_string(static_cast<int>(hertz)) + ".mp3");
  auto writer = PCMToMP3::create();
  writer->setFilePath(file.string());
  writer->start();
  const int count = static_cast<int>(seconds * PCMToMP3::kSampleRate);
  std::vector<uint8_t> pcm(static_cast<std::size_t>(count) * 2);
  for (int i = 0; i < count; ++i) {
    const auto sample = static_cast<int16_t>(3000 * std::sin(2 * M_PI * hertz * i / PCMToMP3::kSampleRate));
    // Samples are laid out as 16-bit values with the low byte first, and must all be added before
    // stop(), after which the finished file is read.
    pcm[2 * static_cast<std::size_t>(i)] = static_cast<uint8_t>(sample & 0xff);
    pcm[2 * static_cast<std::size_t>(i) + 1] = static_cast<uint8_t>((sample >> 8) & 0xff);
  }
  writer->addData(pcm);
  writer->stop();
  std::ifstream in(file, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return bytes;
}

rt::Json reviewQuestion(int id, const std::string& answer, const std::string& audio, rt::Json extra) {
  // Integer division groups the questions by the tens of their id: 11 and 12 both get summary 501,
  // while 51 gets 505. A new question must keep to this numbering to fall into its section's
  // group.
  rt::Json q = {{"id", id}, {"scores", 2}, {"answer", answer}, {"audio", audio}, {"publishQuesSummaryId", 500 + id / 10}};
  // The extra fields are copied last, so one with the same key as a default replaces it.
  for (auto it = extra.begin(); it != extra.end(); ++it) q[it.key()] = it.value();
  return q;
}

// The group brings the fields shared by the section's questions, such as scene, hearing or
// attachment; an empty object means there are none. It is taken by value, so adding listQues
// leaves the caller's object alone.
rt::Json reviewSection(int types, const std::string& topic, rt::Json questions, rt::Json group) {
  group["listQues"] = std::move(questions);
  return {{"types", types}, {"topic", topic}, {"listQuesSummary", rt::Json::array({group})}};
}

}  // namespace

void DemoPaperReview::seed(backend::HttpBackend& http, const std::shared_ptr<backend::MockExamRoutes>& exams) {
  // Shared ownership lets the route's handler go on reading the map after seed() has returned.
  auto files = std::make_shared<std::map<std::string, std::string>>();
  const std::string base = http.endpoints().apiBaseURL() + kFolder;
  // Stores the bytes under a bare file name, the same key the route looks up, and returns the full
  // URL. Storing a name twice would replace the earlier bytes.
  auto put = [&](const std::string& name, std::string bytes) {
    (*files)[name] = std::move(bytes);
    return base + name;
  };
  double hertz = 300;
  // The pitch is raised before use, so the twelve tones run from 340 to 780 Hz and no two share a
  // temporary file. Which name gets which pitch can depend on the order in which arguments are
  // evaluated, so do not rely on it.
  auto tone = [&](const std::string& name) { return put(name + ".mp3", reviewTone(1.5, hertz += 40)); };

  const char* options = R"({"A":"At the library.","B":"At the cinema.","C":"At the station."})";
  const char* times = R"({"A":"Seven o'clock.","B":"Half past seven.","C":"Eight o'clock."})";
  rt::Json sections = rt::Json::array();
  sections.push_back(reviewSection(1, "听对话，选择正确答案",
                                   rt::Json::array({reviewQuestion(11, "A", tone("q11"), {{"options", options}}),
                                                    reviewQuestion(12, "B", tone("q12"), {{"options", times}})}),
                                   rt::Json::object()));
  sections.push_back(reviewSection(1, "听短文，选择正确答案",
                                   rt::Json::array({reviewQuestion(21, "C", tone("q21"), {{"options", options}})}),
                                   rt::Json::object()));
  sections.push_back(reviewSection(
      2, "情景问答",
      rt::Json::array({reviewQuestion(31, "I usually walk.", tone("q31"), {{"original", "How do you go to school?"}}),
                       reviewQuestion(32, "It is sunny.", tone("q32"), {{"original", "What is the weather like?"}})}),
      {{"scene", "你在校门口遇到了新同学 Tom。"}}));
  sections.push_back(reviewSection(
      3, "短文理解",
      rt::Json::array({reviewQuestion(41, "On Sunday.", tone("q41"), {{"original", "When did Tom go to the zoo?"}})}),
      {{"hearing", "Tom went to the zoo with his father on Sunday. He saw pandas and monkeys."},
       {"attachment", tone("passage")}}));
  auto picture = ui::Image::imageWithColor(ui::Color::rgb255(120, 180, 230), ui::Size{280, 160})->pngData();
  // If the PNG cannot be encoded, the question stays in the paper with an empty picture address.
  const std::string pictureURL = picture.ok() ? put("picture.png", picture.value()) : std::string();
  sections.push_back(reviewSection(4, "看图说话",
                                   rt::Json::array({reviewQuestion(51, "The boy is reading a book under a tree.",
                                                                   tone("q51"), {{"picture", pictureURL}})}),
                                   rt::Json::object()));

  // The answers carry no question id, so their order is the link: three choices for questions 11,
  // 12 and 21, then four recordings for 31, 32, 41 and 51. The choices A, C, C against the keys A,
  // B, C leave question 12 wrong, so the review shows a mistake as well.
  rt::Json answers = rt::Json::array();
  for (const char* choice : {"A", "C", "C"})
    answers.push_back({{"questionAnswer", choice}, {"fileUrl", ""}, {"workRecordID", kDoWorkId}, {"fileType", 3}});
  for (const char* recording : {"answer-2-0", "answer-2-1", "answer-3-0", "answer-4-0"})
    answers.push_back({{"questionAnswer", ""}, {"fileUrl", tone(recording)}, {"workRecordID", kDoWorkId}, {"fileType", 3}});

  // The route holds the paper routes too, which the route table holds only weakly.
  http.api().route("GET", std::string("^") + kFolder + "(.+)$", [files, exams](const backend::HttpCall& call) {
    // The captured part of the path is the file name; one that was never stored ends in the 404
    // page below.
    auto it = files->find(call.matches.empty() ? std::string() : call.matches[0]);
    if (it == files->end()) return backend::HttpReply::bytes("<html><body>Not Found</body></html>", "text/html", 404);
    // The name's ending decides the content type, which suffices because put() is given just .mp3
    // and .png names.
    const bool png = it->first.ends_with(".png");
    return backend::HttpReply::bytes(it->second, png ? "image/png" : "audio/mpeg");
  }, true);
  exams->setPaper(kDoWorkId, {{"id", 912}, {"paperTitle", "模拟试卷零"}, {"listBookTemplate", sections},
                             {"listWorkAnswer", answers}});
}
