/*
 * Supplies the material a teacher chooses from when assigning homework. It installs the assignment
 * routes over the English routes it is given, then walks the two ranges of book ids, adding units,
 * words and paragraphs to the first and paper lists to the second. The classes go into the English
 * routes' data under the teacher's id. The returned routes are later joined with the review and
 * exam routes, so the ids set here must stay consistent with those.
 */
#include "tools/run/DemoTeacherAssign.h"

#include <string>

#include "platform/runtime/core/Json.h"
#include "tools/backend/http/routes/EnglishRoutes.h"
#include "tools/backend/http/routes/TeacherAssignRoutes.h"

namespace run {

namespace {

// The book ids DemoTeacherHomework puts on the shelf.
constexpr long long kFirstReadAlongBook = 101;
// Together with the first id this covers books 101 to 124. Both ranges must match the counts and
// first ids in DemoTeacherHomework::seed, or a book on the shelf would get no content from here.
constexpr long long kReadAlongBooks = 24;
constexpr long long kFirstMockExamBook = 201;
constexpr long long kMockExamBooks = 6;

// Counting starts at 1, so firstId itself is not used: a first id of 20100 and a count of 12 give
// 20101 to 20112.
rt::Json papers(const std::string& prefix, int count, int firstId) {
  rt::Json list = rt::Json::array();
  for (int i = 1; i <= count; ++i) list.push_back({{"id", firstId + i}, {"name", prefix + " 第" + std::to_string(i) + "套"}});
  return list;
}

}  // namespace

std::shared_ptr<backend::TeacherAssignRoutes> DemoTeacherAssign::seed(
    backend::HttpBackend& http, const std::shared_ptr<backend::EnglishRoutes>& english, std::int64_t teacherId) {
  auto assign = backend::TeacherAssignRoutes::install(http, english);
  for (long long book = kFirstReadAlongBook; book < kFirstReadAlongBook + kReadAlongBooks; ++book) {
    // Unit ids are the book id with a digit appended, 1011 and 1012 for book 101, which leaves
    // room for nine units before reaching the next book's numbers.
    const long long first = book * 10 + 1;
    const long long second = book * 10 + 2;
    assign->setUnits(book, rt::Json::array({{{"unitId", first}, {"unitName", "Unit 1 Hello"}},
                                            {{"unitId", second}, {"unitName", "Unit 2 My family"}}}));
    assign->setWords(book, first, rt::Json::array({{{"wId", 1}, {"words", "hello"}},
                                                   {{"wId", 2}, {"words", "goodbye"}},
                                                   {{"wId", 3}, {"words", "friend"}}}));
    // Paragraph ids append a digit to the unit id, such as 10111. The content splits at both "|"
    // and "※", and the video list has one name per resulting piece: four pieces and four names in
    // Lesson 1. Change the two together.
    assign->setParagraphs(
        book, first,
        rt::Json::array({{{"cId", first * 10 + 1},
                          {"title", "Lesson 1 Greetings"},
                          {"content", "Hello, I am Tom.|Nice to meet you.※Goodbye, Tom.|See you tomorrow."},
                          {"video", "u1p1s1|u1p1s2|u1p1s3|u1p1s4"}},
                         {{"cId", first * 10 + 2},
                          {"title", "Lesson 2 At school"},
                          {"content", "This is my school.|It is big."},
                          {"video", "u1p2s1|u1p2s2"}}}));
    // Word ids carry on from the first unit's 1 to 3, so they are unique within a book but repeat
    // in the next one.
    assign->setWords(book, second, rt::Json::array({{{"wId", 4}, {"words", "father"}}, {{"wId", 5}, {"words", "mother"}}}));
    assign->setParagraphs(book, second,
                          rt::Json::array({{{"cId", second * 10 + 1},
                                            {"title", "Lesson 3 My family"},
                                            {"content", "This is my father.|This is my mother."},
                                            {"video", "u2p1s1|u2p1s2"}}}));
  }
  for (long long book = kFirstMockExamBook; book < kFirstMockExamBook + kMockExamBooks; ++book) {
    // The two lists of a book share one block of a hundred ids. Book 201 uses 20101 to 20112 here
    // and 20151 to 20154 below, so either list can grow to 50 papers without a clash.
    assign->setPapers(book, 2, papers("模拟试卷", 12, static_cast<int>(book * 100)));
    assign->setPapers(book, 1, papers("课文朗读", 4, static_cast<int>(book * 100 + 50)));
  }
  // In each row m_Item1 is an id, m_Item2 a name and m_Item3 the class's groups. kPupilGroup has
  // to appear here because DemoWorld registers the pupil under that same group.
  english->setData(backend::TeacherAssignRoutes::kClassesPath, teacherId,
                   rt::Json::array({{{"m_Item1", 301},
                                     {"m_Item2", "三年级一班"},
                                     {"m_Item3", rt::Json::array({{{"m_Item1", 3011}, {"m_Item2", "第一组"}},
                                                                  {{"m_Item1", 3012}, {"m_Item2", "第二组"}}})}},
                                    {{"m_Item1", 302},
                                     {"m_Item2", "三年级二班"},
                                     {"m_Item3", rt::Json::array({{{"m_Item1", kPupilGroup}, {"m_Item2", "第一组"}}})}}}));
  return assign;
}

}  // namespace run
