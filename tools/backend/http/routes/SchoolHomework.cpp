/*
 * Turns a teacher's published homework into lists the pupils can read, and turns their submissions
 * into the figures the teacher's review shows. A publish call arrives through posted() and becomes
 * a content or paper, one publication per class and one homework per pupil; data() later answers
 * the pupils' lists from these records. A submission or a teacher's comment changes one homework,
 * after which the whole publication is summarised again and handed to the review routes. The
 * records and the id counter are shared under mutex_, which is released before the review or mock
 * exam routes are called, because their observers lead back into methods that take it.
 */
#include "tools/backend/http/routes/SchoolHomework.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/BackendClock.h"
#include "tools/backend/http/HttpExchange.h"
#include "tools/backend/http/routes/MockExamRoutes.h"
#include "tools/backend/http/routes/TeacherAssignRoutes.h"
#include "tools/backend/http/routes/TeacherReviewRoutes.h"

namespace backend {

namespace {

// The list paths come in pairs, in time and overdue; pupilRows() derives from the path both the
// kind of homework and the side of the deadline.
constexpr const char* kReadingInTime = "/v2/speeking/get_list_studentwork_by_uid";
constexpr const char* kReadingOverdue = "/v2/speeking/get_list_student_history_work";
constexpr const char* kParagraph = "/v2/speeking/get_work_detail_by_detid";
constexpr const char* kWords = "/v2/speeking/get_words_by_workid";
constexpr const char* kMockInTime = "/v2/simulation/get_list_work";
constexpr const char* kMockOverdue = "/v2/simulation/get_list_endwork";
// Both spellings of the reading count get the same answer in data().
constexpr const char* kReadingCount = "/speeking/get_count_studentwork_by_uid";
constexpr const char* kReadingCountV2 = "/v2/speeking/get_count_studentwork_by_uid";
constexpr const char* kMockCount = "/v2/simulation/get_count_work";
constexpr const char* kParagraphSubmit = "/v2/speeking/save_student_work_excerpt";
constexpr const char* kWordSubmit = "/v2/speeking/save_work_word";
// A text remark equal to this one counts as no remark at all, see remarkOf().
constexpr const char* kNoRemark = "无留言";

// Keeps empty parts, so "a||b" split at "|" gives "a", "" and "b", and empty text gives one empty
// part. The result therefore has at least one element, which callers rely on when they read index
// 0. The mark must not be empty, or the search would never advance.
std::vector<std::string> split(const std::string& text, const std::string& mark) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const auto at = text.find(mark, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + mark.size();
  }
}

std::string field(const rt::Json& body, const char* key) {
  return rt::stringValue(rt::valueForKey(body, key));
}

// JSON text inside a JSON body, or null.
rt::Json inner(const rt::Json& body, const char* key) {
  auto parsed = rt::parseJson(field(body, key));
  return parsed ? *parsed : rt::Json();
}

// "yyyy-MM-dd HH:mm:ss" in the machine's time zone (the phones' zone in the
// stand-in), as milliseconds; 0 for text that is no such time.
long long deadlineOf(const std::string& text) {
  std::tm tm{};
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                  &tm.tm_hour, &tm.tm_min, &tm.tm_sec) != 6)
    return 0;
  // std::tm counts years from 1900 and months from 0, so 2024-05-01 is stored as year 124, month
  // 4.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // A negative value lets mktime work out whether daylight saving applies on that date; the zero
  // from the initialiser would assert that it does not.
  tm.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&tm);
  // Failure gives 0 as well, and a deadline of 0 lies before any current time, so such homework is
  // listed as overdue from the start.
  return seconds == -1 ? 0 : static_cast<long long>(seconds) * 1000;
}

// Reads comma separated ids, dropping empty parts and duplicates: "12,,7,12" gives {7, 12}. A part
// that does not start with a number becomes id 0.
std::set<std::int64_t> idsIn(const std::string& text) {
  std::set<std::int64_t> ids;
  for (const auto& part : split(text, ",")) {
    if (!part.empty()) ids.insert(std::strtoll(part.c_str(), nullptr, 10));
  }
  return ids;
}

// The fallback covers a missing or empty parameter only; text that is not a number is read as 0,
// which page() then raises to 1.
long long numberParam(const HttpCall& call, const char* key, long long fallback) {
  auto value = call.queryValue(key);
  return value && !value->empty() ? std::strtoll(value->c_str(), nullptr, 10) : fallback;
}

// Pages count from 1: with pageIndex 2 and pageSize 20 the rows 20 to 39 are returned. A page past
// the end is an empty array, and index or size below 1 is taken as 1.
rt::Json page(const rt::Json& rows, const HttpCall& call) {
  const long long index = std::max(1LL, numberParam(call, "pageIndex", 1));
  const long long size = std::max(1LL, numberParam(call, "pageSize", 20));
  rt::Json out = rt::Json::array();
  for (long long i = (index - 1) * size;
       i < index * size && i < static_cast<long long>(rows.size()); ++i)
    out.push_back(rows[static_cast<std::size_t>(i)]);
  return out;
}

// The teacher's remark as the pupils' rows carry it: kind -1 none, 0 text, 1 voice.
std::pair<int, std::string> remarkOf(const std::string& text, bool voice) {
  if (voice) return {1, text};
  if (text == kNoRemark) return {-1, ""};
  return {0, text};
}

}  // namespace

// Wires the object to the other routes. links.english must be set, since it is used without a
// check, while review and mockExams may be null and then simply get no observer.
std::shared_ptr<SchoolHomework> SchoolHomework::install(Links links) {
  auto school = std::shared_ptr<SchoolHomework>(new SchoolHomework());
  school->english_ = links.english;
  school->review_ = links.review;
  school->assign_ = links.assign;
  school->mockExams_ = links.mockExams;
  school->recordingBaseURL_ = links.recordingBaseURL;
  school->paperTemplate_ = links.paperTemplate;
  // The English hooks hold a strong reference and so keep this object alive, whereas the observers
  // below hold weak ones and do nothing once it is gone. The object itself reaches the other
  // routes through lock(), so no ownership cycle arises from the hooks.
  std::weak_ptr<SchoolHomework> weak = school;
  links.english->setHomeworkHooks(
      [school](const std::string& path, const EnglishRoutes::Account& account,
               const HttpCall& call) { return school->data(path, account, call); },
      [school](const std::string& path, const EnglishRoutes::Account& account,
               const rt::Json& body) { school->posted(path, account, body); });
  if (links.review) {
    TeacherReviewRoutes::Observer observer;
    observer.commented = [weak](const std::string& swId, int type, const std::string& text) {
      if (auto self = weak.lock()) self->commented(swId, type, text);
    };
    observer.readingMarked = [weak](const std::vector<std::string>& ids) {
      if (auto self = weak.lock()) self->readingMarked(ids);
    };
    observer.mockExamMarked = [weak](const std::vector<std::string>& ids) {
      if (auto self = weak.lock()) self->mockExamMarked(ids);
    };
    links.review->setObserver(std::move(observer));
  }
  if (links.mockExams) {
    links.mockExams->setSubmissionObserver([weak](std::int64_t userId, const rt::Json& answers) {
      if (auto self = weak.lock()) self->submitAnswers(userId, answers);
    });
  }
  return school;
}

// Adding the same pupil twice has no effect. Membership is read at the moment of publishing, so a
// pupil added later gets no homework from earlier publications.
void SchoolHomework::addPupil(std::int64_t groupId, std::int64_t pupilId) {
  std::lock_guard lock(mutex_);
  auto& members = members_[groupId];
  if (std::find(members.begin(), members.end(), pupilId) == members.end())
    members.push_back(pupilId);
}

// Takes no lock itself; the publishing methods call it with mutex_ held. A pupil who belongs to
// several chosen groups is returned once and so gets one homework, and groups without members on
// record are skipped.
std::vector<std::int64_t> SchoolHomework::pupilsOf(const std::set<std::int64_t>& groups) const {
  std::vector<std::int64_t> pupils;
  for (auto group : groups) {
    auto it = members_.find(group);
    if (it == members_.end()) continue;
    for (auto pupil : it->second) {
      if (std::find(pupils.begin(), pupils.end(), pupil) == pupils.end()) pupils.push_back(pupil);
    }
  }
  return pupils;
}

// Falls back to the id in digits when the account is unknown or the English routes are gone. It
// runs with mutex_ held by both review methods, so the account lookup must not lead back into a
// method here that locks.
std::string SchoolHomework::nameOf(std::int64_t userId) const {
  auto english = english_.lock();
  if (!english) return std::to_string(userId);
  for (const auto& account : english->accounts()) {
    if (account.userId == userId) return account.userName;
  }
  return std::to_string(userId);
}

// Turns upload keys joined by "|" into playable addresses. With base "B/", the text
// "k1|error||UploadFile/k2" becomes "B/k1|UploadFile/k2": failed and empty entries drop out, so
// positions in the result may not match those in the input. If nothing usable remains the result
// is empty.
std::string SchoolHomework::recordingAddresses(const std::string& keys) const {
  std::string out;
  for (const auto& key : split(keys, "|")) {
    if (key.empty() || key == "error") continue;
    // A key is a file of the upload service; an address stays as it came.
    const bool address = key.rfind("http", 0) == 0 || key.find("UploadFile") != std::string::npos ||
                         key.find("uploadfile") != std::string::npos;
    out += (out.empty() ? "" : "|") + (address ? key : recordingBaseURL_ + key);
  }
  return out;
}

// Receives the bodies posted by teachers and pupils alike; other paths are ignored. The two
// reading submissions carry the same facts under differently spelled keys, and the id in both is
// the pupil's own homework id (swId), because pupilRow() hands that out as "detId".
void SchoolHomework::posted(const std::string& path, const EnglishRoutes::Account& account,
                            const rt::Json& body) {
  if (path == TeacherAssignRoutes::kPublishReadAlongPath) {
    publishReadAlong(account, body);
  } else if (path == TeacherAssignRoutes::kPublishMockExamPath) {
    publishMockExam(account, body);
  } else if (path == kParagraphSubmit) {
    submitReading(account, rt::longLongValue(rt::valueForKey(body, "detid")),
                  rt::doubleValue(rt::valueForKey(body, "score")), field(body, "Videofile"));
  } else if (path == kWordSubmit) {
    submitReading(account, rt::longLongValue(rt::valueForKey(body, "detId")),
                  rt::doubleValue(rt::valueForKey(body, "allScore")), field(body, "videofile"));
  }
}

// Works in three steps: collect the content items, collect the classes, then store one publication
// per item and class. Two items for two classes make four publications, each with its own homework
// for every pupil of the class's chosen groups.
void SchoolHomework::publishReadAlong(const EnglishRoutes::Account& teacher, const rt::Json& body) {
  // The content items: the unit's chosen words, then one per paragraph and mode.
  std::vector<Content> items;
  if (field(body, "isWord") == "1") {
    Content words;
    words.ntype = 0;
    words.worknum = field(body, "wordNum");
    words.workName = field(body, "unitSub") + " 单词";
    // The chosen ids only filter the unit's words. Order and numbering follow the unit, not the
    // order in which the teacher picked them.
    const auto chosen = idsIn(field(body, "strWord"));
    auto assign = assign_.lock();
    const rt::Json unitWords =
        assign ? assign->words(std::strtoll(field(body, "bookId").c_str(), nullptr, 10),
                               std::strtoll(field(body, "unitId").c_str(), nullptr, 10))
               : rt::Json::array();
    int order = 0;
    for (const auto& word : unitWords) {
      if (!chosen.count(rt::longLongValue(rt::valueForKey(word, "wId")))) continue;
      rt::Json entry = word;
      const std::string text = field(word, "words");
      std::string name;
      // The cast to unsigned char is needed because tolower is undefined for negative char values,
      // which bytes of non-ASCII text can be.
      for (char c : text) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // The reference reading of a word is named after it, unless the unit names one.
      if (field(word, "wordFile").empty()) entry["wordFile"] = "word-" + name;
      // Fills in absent keys so that each word has the full set of fields; a word without
      // syllables gets its own text there, the others an empty string. Keys that are present stay
      // untouched.
      for (const char* key :
           {"symbol", "pretations", "sentences", "sentFile", "wordPic", "syllable"}) {
        if (!entry.contains(key)) entry[key] = key == std::string("syllable") ? text : "";
      }
      entry["ord"] = ++order;
      entry["wordType"] = 0;
      words.words.push_back(std::move(entry));
    }
    items.push_back(std::move(words));
  }
  // Missing or malformed text gives null here, which is no array, so a publication of words alone
  // passes through.
  const rt::Json courses = inner(body, "strCourse");
  if (courses.is_array()) {
    for (const auto& course : courses) {
      if (!course.is_object()) continue;
      // For example "1,3※2,5☆Unit 1☆2☆key☆text" makes two items, ntype 1 with worknum "3" and
      // ntype 2 with worknum "5", which share the title "Unit 1", the audio "key" and the text.
      for (const auto& [id, value] : course.items()) {
        // modes☆title☆count☆audio☆texts, modes "row,value" joined by "※".
        const auto parts = split(rt::stringValue(value), "☆");
        if (parts.size() < 5) continue;
        for (const auto& mode : split(parts[0], "※")) {
          const auto rowValue = split(mode, ",");
          const int row = std::atoi(rowValue[0].c_str());
          // Kinds 1 to 3 are paragraph modes and 0 is kept for the word item above. Text that is
          // not a number reads as 0 and is dropped here too.
          if (row < 1 || row > 3) continue;
          Content item;
          item.ntype = row;
          item.worknum = rowValue.size() > 1 ? rowValue[1] : "";
          item.workName = parts[1];
          item.courseFile = parts[3];
          item.courseCont = parts[4];
          items.push_back(std::move(item));
        }
      }
    }
  }
  // The classes and their chosen groups: [{"<class id>": "<name>|<group ids>"}].
  struct Chosen {
    std::int64_t classId;
    std::string name;
    std::set<std::int64_t> groups;
  };
  std::vector<Chosen> classes;
  const rt::Json classList = inner(body, "classList");
  if (classList.is_array()) {
    for (const auto& entry : classList) {
      if (!entry.is_object()) continue;
      for (const auto& [id, value] : entry.items()) {
        const std::string text = rt::stringValue(value);
        // Searching from the end lets a class name contain a bar: "A|B|3,4" is class "A|B" with
        // groups 3 and 4. Without any bar the whole text is the name and no group is chosen, so
        // the publication has no pupils.
        const auto bar = text.rfind('|');
        classes.push_back(
            {std::strtoll(id.c_str(), nullptr, 10), text.substr(0, bar),
             bar == std::string::npos ? std::set<std::int64_t>{} : idsIn(text.substr(bar + 1))});
      }
    }
  }
  const long long now = BackendClock::nowMillis();
  const long long deadline = deadlineOf(field(body, "endTime"));
  const auto [msgType, msgcont] = voiceAddressed(remarkOf(field(body, "remark"), field(body, "type") == "1"));
  std::vector<std::int64_t> published;
  {
    // One counter numbers contents, publications and pupils' homework, so ids never coincide
    // across these kinds. Starting at 10, one item for one class of two pupils uses 10 for the
    // content, 11 for the publication, and 12 and 13 for the homework.
    std::lock_guard lock(mutex_);
    for (auto& item : items) {
      item.workId = nextId_++;
      contents_[item.workId] = item;
      for (const auto& chosen : classes) {
        // The values are matched by position, so a change in the order of the members of
        // TeacherWork has to be repeated here.
        TeacherWork work{nextId_++,
                         teacher.userId,
                         chosen.classId,
                         chosen.name,
                         item.workId,
                         deadline,
                         now,
                         msgType,
                         msgcont,
                         0};
        teacherWorks_[work.detId] = work;
        published.push_back(work.detId);
        for (auto pupil : pupilsOf(chosen.groups)) {
          PupilWork homework;
          homework.swId = nextId_++;
          homework.pupilId = pupil;
          homework.detId = work.detId;
          pupilWorks_[homework.swId] = homework;
        }
      }
    }
  }
  // publishToReview() takes mutex_ itself, so the ids are collected first and the calls wait until
  // the block above has released it.
  for (auto detId : published) publishToReview(detId);
}

// Each paper is published to each class, so two papers for three classes make six publications.
// Nothing is published unless both lists parse as arrays. Unlike reading homework, the link runs
// from the publication to its pupils: MockWork lists the homework ids and MockPupil holds no
// publication id.
void SchoolHomework::publishMockExam(const EnglishRoutes::Account& teacher, const rt::Json& body) {
  const rt::Json classes = inner(body, "selClass");
  const rt::Json papers = inner(body, "content");
  if (!classes.is_array() || !papers.is_array()) return;
  const long long now = BackendClock::nowMillis();
  const long long deadline = deadlineOf(field(body, "endTime"));
  // Publishing's note kinds (1 text, 2 voice) as the pupils' rows carry them.
  const int noteKind = rt::intValue(rt::valueForKey(body, "noteType"));
  // Only kind 2 counts as voice; any other kind is handled as text.
  const auto [noteType, note] = voiceAddressed(remarkOf(field(body, "note"), noteKind == 2));
  std::vector<std::int64_t> homeworks;
  std::vector<std::int64_t> published;
  {
    std::lock_guard lock(mutex_);
    for (const auto& paper : papers) {
      // The entries use numbered members: for a class these are id, name and group ids, for a
      // paper book id, book name, chapter id and chapter name.
      for (const auto& chosen : classes) {
        MockWork work;
        work.publishId = nextId_++;
        work.teacherId = teacher.userId;
        work.classId = rt::longLongValue(rt::valueForKey(chosen, "m_Item1"));
        work.className = field(chosen, "m_Item2");
        work.bookId = rt::longLongValue(rt::valueForKey(paper, "m_Item1"));
        work.bookName = field(paper, "m_Item2");
        work.chapterId = rt::longLongValue(rt::valueForKey(paper, "m_Item3"));
        work.chapterName = field(paper, "m_Item4");
        work.endTime = deadline;
        work.addTime = now;
        work.noteType = noteType;
        work.note = note;
        for (auto pupil : pupilsOf(idsIn(field(chosen, "m_Item3")))) {
          MockPupil homework;
          homework.id = nextId_++;
          homework.pupilId = pupil;
          mockPupils_[homework.id] = homework;
          work.pupils.push_back(homework.id);
          homeworks.push_back(homework.id);
        }
        mockWorks_[work.publishId] = work;
        published.push_back(work.publishId);
      }
    }
  }
  // Each pupil's homework id gets a copy of the same template paper. Without the mock exam routes,
  // or when the template gives null, the homework is still published and only this step is left
  // out.
  if (auto exams = mockExams_.lock()) {
    const rt::Json paper = exams->paper(paperTemplate_);
    for (auto id : homeworks) {
      if (!paper.is_null()) exams->setPaper(static_cast<int>(id), paper);
    }
  }
  for (auto publishId : published) publishMockToReview(publishId);
}

// Records a reading under the pupil's homework id. A repeated submission replaces score and
// recording, even with a lower score, and raises readNum by one.
void SchoolHomework::submitReading(const EnglishRoutes::Account& pupil, std::int64_t swId,
                                   double score, const std::string& files) {
  std::int64_t detId = 0;
  {
    std::lock_guard lock(mutex_);
    auto it = pupilWorks_.find(swId);
    // A pupil can only submit homework of their own; an unknown id or one of another pupil is
    // ignored without an error.
    if (it == pupilWorks_.end() || it->second.pupilId != pupil.userId) return;
    auto& work = it->second;
    // Rounds up, so 87.2 is stored as 88. The floor of 0 matters because data() takes a score
    // below 0 to mean the homework is still open.
    work.score = static_cast<long long>(std::ceil(std::max(0.0, score)));
    ++work.readNum;
    work.videoFile = recordingAddresses(files);
    // A submission time other than 0 is what marks the homework as done in the review figures and
    // in readingMarked().
    work.submitted = BackendClock::nowMillis();
    detId = work.detId;
  }
  publishToReview(detId);
}

void SchoolHomework::submitAnswers(std::int64_t pupilId, const rt::Json& answers) {
  if (!answers.is_array() || answers.empty()) return;
  // The first answer names the homework, and all answers in the list are credited to it.
  const std::int64_t id = rt::longLongValue(rt::valueForKey(answers[0], "workRecordID"));
  std::int64_t publishId = 0;
  {
    std::lock_guard lock(mutex_);
    auto it = mockPupils_.find(id);
    if (it == mockPupils_.end() || it->second.pupilId != pupilId) return;
    auto& homework = it->second;
    // The total starts again from 0 and the old answers are dropped, so a second submission
    // replaces the first instead of adding to it. Question scores of 2 and 1.5 give 3.5.
    homework.score = 0;
    homework.answers = rt::Json::array();
    for (const auto& answer : answers) {
      homework.score += rt::doubleValue(rt::valueForKey(answer, "questionScore"));
      rt::Json kept = answer;
      kept["fileUrl"] = recordingAddresses(field(answer, "fileUrl"));
      homework.answers.push_back(std::move(kept));
    }
    homework.submitted = BackendClock::nowMillis();
    // MockPupil does not know its publication, so the one that lists this homework id is searched
    // for; 0 means none was found and the review is not updated.
    for (const auto& [key, work] : mockWorks_) {
      if (std::find(work.pupils.begin(), work.pupils.end(), id) != work.pupils.end())
        publishId = key;
    }
  }
  if (publishId) publishMockToReview(publishId);
}

// swId is the homework id that publishToReview() put into the pupil's row. Type 1 is a voice
// comment and any other type is kept as text.
void SchoolHomework::commented(const std::string& swId, int type, const std::string& text) {
  std::int64_t detId = 0;
  {
    std::lock_guard lock(mutex_);
    auto it = pupilWorks_.find(std::strtoll(swId.c_str(), nullptr, 10));
    if (it == pupilWorks_.end()) return;
    const auto [kind, remark] = voiceAddressed({type == 1 ? 1 : 0, text});
    it->second.remarkType = kind;
    it->second.remark = remark;
    detId = it->second.detId;
  }
  // The review shows a voice comment at the address the pupil plays it from.
  publishToReview(detId);
}

// Leaves text and absent remarks as they are. It reads no record guarded by mutex_, only the base
// address set in install(), so it is called both with the lock held and without it.
std::pair<int, std::string> SchoolHomework::voiceAddressed(std::pair<int, std::string> remark) const {
  if (remark.first != 1) return remark;
  // A voice is the file key of its upload; without one there is no remark.
  const std::string address = recordingAddresses(remark.second);
  if (address.empty()) return {-1, ""};
  return {1, address};
}

// Unknown ids are skipped. The review is not told, since it is the one reporting the change; the
// stored status goes out again with the next publishToReview().
void SchoolHomework::readingMarked(const std::vector<std::string>& detIds) {
  std::lock_guard lock(mutex_);
  for (const auto& id : detIds) {
    const auto detId = std::strtoll(id.c_str(), nullptr, 10);
    auto work = teacherWorks_.find(detId);
    if (work == teacherWorks_.end()) continue;
    work->second.status = 1;
    for (auto& [swId, homework] : pupilWorks_) {
      // Only homework already submitted is marked. One handed in afterwards stays unmarked until
      // the teacher marks the publication again.
      if (homework.detId == detId && homework.submitted != 0) homework.isMark = 1;
    }
  }
}

// For mock exams the mark is kept on the publication alone, with none per pupil.
void SchoolHomework::mockExamMarked(const std::vector<std::string>& publishIds) {
  std::lock_guard lock(mutex_);
  for (const auto& id : publishIds) {
    auto work = mockWorks_.find(std::strtoll(id.c_str(), nullptr, 10));
    if (work != mockWorks_.end()) work->second.status = 1;
  }
}

// Builds a complete snapshot of one publication under the lock and passes it on after the lock is
// released. Call it without holding mutex_, after every change that the teacher should see.
void SchoolHomework::publishToReview(std::int64_t detId) {
  auto review = review_.lock();
  if (!review) return;
  rt::Json row, summary, pupils = rt::Json::array();
  std::int64_t teacherId = 0;
  {
    std::lock_guard lock(mutex_);
    auto it = teacherWorks_.find(detId);
    if (it == teacherWorks_.end()) return;
    const auto& work = it->second;
    const auto& content = contents_[work.contentId];
    teacherId = work.teacherId;
    int students = 0, done = 0, standard = 0;
    double total = 0;
    for (const auto& [swId, homework] : pupilWorks_) {
      if (homework.detId != detId) continue;
      ++students;
      // Only submitted homework enters the average, while stuCount covers everyone. With four
      // pupils and scores 80, 75 and 50 handed in, total is 205, the average 68.3, standardCount 2
      // and stuCount 4.
      if (homework.submitted != 0) {
        ++done;
        total += static_cast<double>(homework.score);
        if (homework.score >= 60) ++standard;
      }
      pupils.push_back({{"userName", nameOf(homework.pupilId)},
                        {"readNum", homework.readNum},
                        {"score", homework.submitted != 0 ? homework.score : 0},
                        {"videoFile", homework.videoFile},
                        {"ispatch", false},
                        {"msgcont", homework.remark},
                        {"msgType", homework.remarkType},
                        {"isMark", homework.isMark},
                        {"addTime", homework.submitted},
                        {"detId", detId},
                        {"classId", work.classId},
                        {"swId", homework.swId}});
    }
    row = {{"detId", detId},
           {"workId", work.contentId},
           {"className", work.className},
           {"ntype", content.ntype},
           {"stuCount", students},
           {"endTime", work.endTime},
           {"addTime", work.addTime},
           {"completeCount", done},
           {"classId", work.classId},
           {"workName", content.workName},
           {"status", work.status}};
    // The check on done avoids a division by zero before the first submission. Multiplying by 10,
    // rounding and dividing again keeps one decimal.
    summary = {{"detailId", detId},
               {"average", done ? std::round(total / done * 10) / 10 : 0.0},
               {"standardCount", standard},
               {"stuCount", students}};
  }
  review->putWork(teacherId, false, std::move(row));
  review->setReadingWork(std::to_string(detId), std::move(summary), std::move(pupils));
}

// The mock exam counterpart of publishToReview(), with the same locking: rows and answers are
// copied under the lock and handed over after it.
void SchoolHomework::publishMockToReview(std::int64_t publishId) {
  auto review = review_.lock();
  if (!review) return;
  rt::Json row, pupils = rt::Json::array();
  std::vector<std::pair<std::string, rt::Json>> answers;
  std::int64_t teacherId = 0;
  {
    std::lock_guard lock(mutex_);
    auto it = mockWorks_.find(publishId);
    if (it == mockWorks_.end()) return;
    const auto& work = it->second;
    teacherId = work.teacherId;
    int done = 0;
    for (auto id : work.pupils) {
      const auto& homework = mockPupils_[id];
      if (homework.submitted != 0) ++done;
      // The whole score is reported as the objective part and the subjective part is 0, so the two
      // add up to the pupil's total.
      pupils.push_back({{"userName", nameOf(homework.pupilId)},
                        {"status", homework.submitted != 0 ? 1 : 0},
                        {"objectiveQuesScore", homework.score},
                        {"subjectiveQuesScore", 0},
                        {"createTime", homework.submitted},
                        {"id", id}});
      answers.emplace_back(std::to_string(id), homework.answers);
    }
    row = {{"publishId", publishId},
           {"classId", work.classId},
           {"className", work.className},
           {"bookId", work.bookId},
           {"chapterId", work.chapterId},
           {"bookName", work.bookName},
           {"chapterName", work.chapterName},
           {"endTime", work.endTime},
           {"createTime", work.addTime},
           {"completeNumber", done},
           {"publishNumber", static_cast<int>(work.pupils.size())},
           {"status", work.status}};
  }
  review->putWork(teacherId, true, std::move(row));
  review->setPaperReport(std::to_string(publishId), std::move(pupils));
  for (auto& [id, list] : answers) review->setAnswers(id, std::move(list));
}

// Call with mutex_ held. "detId" carries the pupil's homework id, not the publication's, and comes
// back in submissions and in the paragraph query. "msgcont" is the note given to the whole class
// at publishing, "remark" the teacher's comment on this pupil's reading. The at() calls rely on
// publishing storing content, publication and homework under one lock.
rt::Json SchoolHomework::pupilRow(const PupilWork& homework) const {
  const auto& work = teacherWorks_.at(homework.detId);
  const auto& content = contents_.at(work.contentId);
  return {{"detId", homework.swId},
          {"workId", content.workId},
          {"worknum", std::atoi(content.worknum.c_str())},
          {"msgType", work.msgType},
          {"ntype", content.ntype},
          {"endTime", work.endTime},
          {"remark", homework.remark},
          {"addTime", work.addTime},
          {"msgcont", work.msgcont},
          {"remarkType", homework.remarkType},
          {"score", homework.score},
          {"workName", content.workName}};
}

// Call with mutex_ held. Searches the publications for the one listing this homework and returns
// null when there is none, which pupilRows() checks for. Comments on mock exams are not recorded,
// so the comment fields are fixed to "none".
rt::Json SchoolHomework::mockRow(const MockPupil& homework) const {
  for (const auto& [publishId, work] : mockWorks_) {
    if (std::find(work.pupils.begin(), work.pupils.end(), homework.id) == work.pupils.end())
      continue;
    return {{"id", homework.id},
            {"publishId", publishId},
            {"bookId", work.bookId},
            {"bookName", work.bookName},
            {"chapterId", work.chapterId},
            {"chapterName", work.chapterName},
            {"beginTime", work.addTime},
            {"endTime", work.endTime},
            {"status", homework.submitted != 0 ? 1 : 0},
            {"totalScore", homework.score},
            {"noteType", work.noteType},
            {"note", work.note},
            {"commentType", -1},
            {"comment", ""}};
  }
  return nullptr;
}

rt::Json SchoolHomework::pupilRows(const std::string& path, std::int64_t pupilId) const {
  const long long now = BackendClock::nowMillis();
  const bool reading = path == kReadingInTime || path == kReadingOverdue;
  const bool overdue = path == kReadingOverdue || path == kMockOverdue;
  std::vector<std::pair<long long, rt::Json>> rows;  // newest publication first
  {
    std::lock_guard lock(mutex_);
    if (reading) {
      for (const auto& [swId, homework] : pupilWorks_) {
        const auto& work = teacherWorks_.at(homework.detId);
        // One comparison serves both lists. A deadline equal to the current time already counts as
        // overdue, so a homework is in exactly one of the two lists at any given moment.
        if (homework.pupilId == pupilId && (work.endTime <= now) == overdue)
          rows.emplace_back(work.addTime, pupilRow(homework));
      }
    } else {
      for (const auto& [id, homework] : mockPupils_) {
        if (homework.pupilId != pupilId) continue;
        rt::Json row = mockRow(homework);
        if (row.is_object() && (rt::longLongValue(row["endTime"]) <= now) == overdue)
          rows.emplace_back(rt::longLongValue(row["beginTime"]), std::move(row));
      }
    }
  }
  // The stable sort keeps homework published at the same moment, such as several items of one
  // publish call, in the order in which it was collected.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  rt::Json out = rt::Json::array();
  for (auto& [time, row] : rows) out.push_back(std::move(row));
  return out;
}

// Answers the pupil's queries, and gives no value for other paths or for a record that is not
// found. pupilRows() locks mutex_ itself, so the lock is taken only in the last branch and not for
// the whole method.
std::optional<rt::Json> SchoolHomework::data(const std::string& path,
                                             const EnglishRoutes::Account& account,
                                             const HttpCall& call) const {
  if (path == kReadingInTime || path == kReadingOverdue || path == kMockInTime ||
      path == kMockOverdue) {
    rt::Json rows = pupilRows(path, account.userId);
    auto english = english_.lock();
    const rt::Json seeded = english ? english->dataFor(path, account.userId) : rt::Json();
    // Seeded rows follow the published ones and are added before paging, so page numbers run over
    // both together. They are not sorted or checked against the deadline here.
    if (seeded.is_array()) {
      for (const auto& row : seeded) rows.push_back(row);
    }
    return page(rows, call);
  }
  if (path == kReadingCount || path == kReadingCountV2 || path == kMockCount) {
    // The open homework: in time and not done, published and seeded.
    const bool reading = path != kMockCount;
    const rt::Json rows = pupilRows(reading ? kReadingInTime : kMockInTime, account.userId);
    long long open = 0;
    for (const auto& row : rows) {
      // Reading homework is done once its score is 0 or more, a mock exam once its status is not
      // 0. With three published rows in time, one of them done, and a seeded count of 2, the
      // answer is 4.
      const bool done = reading ? rt::longLongValue(rt::valueForKey(row, "score")) >= 0
                                : rt::longLongValue(rt::valueForKey(row, "status")) != 0;
      if (!done) ++open;
    }
    auto english = english_.lock();
    const rt::Json seeded = english ? english->dataFor(path, account.userId) : rt::Json();
    return rt::Json(open + (seeded.is_number() ? seeded.get<long long>() : 0));
  }
  if (path == kParagraph || path == kWords) {
    std::lock_guard lock(mutex_);
    if (path == kParagraph) {
      // "detid" is the pupil's homework id from pupilRow(). The owner is checked as in
      // submitReading(), so another pupil's id gives no value.
      auto it = pupilWorks_.find(numberParam(call, "detid", 0));
      if (it == pupilWorks_.end() || it->second.pupilId != account.userId) return std::nullopt;
      const auto& work = teacherWorks_.at(it->second.detId);
      const auto& content = contents_.at(work.contentId);
      return rt::Json{{"detId", it->second.swId},
                      {"workId", content.workId},
                      {"courseCont", content.courseCont},
                      {"courseFile", content.courseFile},
                      {"workName", content.workName}};
    }
    // Words are looked up by content id, because one word list is shared by every class and pupil
    // the item was published to.
    auto it = contents_.find(numberParam(call, "workId", 0));
    if (it == contents_.end()) return std::nullopt;
    return it->second.words;
  }
  return std::nullopt;
}

}  // namespace backend
