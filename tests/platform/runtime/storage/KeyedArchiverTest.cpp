/*
 * Checks the archiver that turns objects into JSON text and back. An object writes its fields
 * under keys, the archive stores them with the class name, and reading looks that name up in the
 * class registry, makes the object and lets it read the same keys. The small classes here cover
 * the kinds of fields and the ways decoding can fail. The tests compare round trips, the exact
 * bytes of the format, bad input, lists in files, cycles and JSON values that resemble the
 * archive's own tags.
 */
#include "platform/runtime/storage/KeyedArchiver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <fstream>
#include <stdexcept>

#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/ArchiveFormat.h"
#include "platform/runtime/values/JsonValue.h"
#include "tests/support/TestHome.h"

namespace fs = std::filesystem;
using rt::Json;
using rt::KeyedArchiver;
using rt::KeyedUnarchiver;

namespace {

// The smallest useful class. Its className has to equal the name it is registered under in SetUp,
// since that name is all an archive has to find the class again.
class Pupil : public rt::Codable {
 public:
  std::string className() const override { return "TestPupil"; }
  void encodeWithCoder(KeyedArchiver& coder) const override {
    coder.encodeString("name", name);
    coder.encodeInt("age", age);
  }
  // Must read the keys that encodeWithCoder writes. A misspelt key would not fail but leave the
  // field empty or 0.
  void initWithCoder(KeyedUnarchiver& coder) override {
    name = coder.decodeString("name");
    age = coder.decodeInt("age");
  }
  std::string name;
  std::int64_t age = 0;
};

// Has a field for each kind of value the coder takes, and a partner of its own type, which allows
// both nesting and a cycle. The order of the encode calls is the order in the archive text, so
// moving one changes the bytes that the compact text test expects.
class School : public rt::Codable {
 public:
  std::string className() const override { return "TestSchool"; }
  void encodeWithCoder(KeyedArchiver& coder) const override {
    coder.encodeString("schoolName", schoolName);
    coder.encodeInt("schoolId", schoolId);
    coder.encodeDouble("rating", rating);
    coder.encodeBool("open", open);
    // The logo goes through the data call and not the string call because it may hold arbitrary
    // bytes, zeros included.
    coder.encodeData("logo", logo);
    coder.encodeJson("classList", classList);
    coder.encodeObject("head", head);
    coder.encodeObjects("pupils", pupils);
    coder.encodeObject("partner", partner);
  }
  void initWithCoder(KeyedUnarchiver& coder) override {
    schoolName = coder.decodeString("schoolName");
    schoolId = coder.decodeInt("schoolId");
    rating = coder.decodeDouble("rating");
    open = coder.decodeBool("open");
    logo = coder.decodeData("logo");
    classList = coder.decodeJson("classList");
    head = coder.decodeObjectOfClass<Pupil>("head");
    pupils = coder.decodeObjectsOfClass<Pupil>("pupils");
    partner = coder.decodeObjectOfClass<School>("partner");
  }
  std::string schoolName;
  std::int64_t schoolId = 0;
  double rating = 0;
  bool open = false;
  std::string logo;
  Json classList;
  std::shared_ptr<Pupil> head;
  std::vector<std::shared_ptr<Pupil>> pupils;
  std::shared_ptr<School> partner;
};

// Registered under a name, but not an archivable class.
class Plain : public rt::Object {};

// Fails while reading its fields. The unarchiver has to catch this and answer with nothing, as the
// test with corrupt data expects.
class Throwing : public rt::Codable {
 public:
  std::string className() const override { return "TestThrowing"; }
  void encodeWithCoder(KeyedArchiver&) const override {}
  void initWithCoder(KeyedUnarchiver&) override { throw std::runtime_error("bad field"); }
};

std::shared_ptr<Pupil> pupil(std::string name, std::int64_t age) {
  auto p = std::make_shared<Pupil>();
  p->name = std::move(name);
  p->age = age;
  return p;
}

// Puts raw JSON into the fixed outer layer of an archive. The argument is inserted without
// escaping, so it must be valid JSON unless a broken archive is wanted.
std::string archiveText(const std::string& top) {
  return R"({"$archiver":"rt.KeyedArchiver","$version":1,"$top":)" + top + "}";
}

class KeyedArchiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::ClassRegistry& registry = rt::ClassRegistry::shared();
    registry.registerClass<Pupil>("TestPupil");
    registry.registerClass<School>("TestSchool");
    // Registered on purpose: its lookup works, so a refusal to decode it can only come from its
    // not being archivable.
    registry.registerClass<Plain>("TestPlain");
    registry.registerClass<Throwing>("TestThrowing");
  }
};

}  // namespace

TEST_F(KeyedArchiverTest, NestedObjectsAndListsComeBackWhole) {
  auto school = std::make_shared<School>();
  school->schoolName = "第一小学 \"One\"";
  // This is -(2^53 + 1), which a double cannot hold: it would come back as -9007199254740992. The
  // test fails if integers pass through floating point.
  school->schoolId = -9007199254740993;
  school->rating = 0.1;
  school->open = true;
  // The length 6 takes in the zero byte and the byte after it. Neither the first nor the last byte
  // is valid UTF-8 where it stands.
  school->logo = std::string("\x89PNG\0\xff", 6);
  // A key that starts with "$", like the archive's own tags, and a binary value, which JSON text
  // has no form for. Both need special treatment on the way in and out.
  school->classList = Json::array({{{"classId", 7}, {"className", "1A"}, {"$weird", Json::binary({1, 2})}}});
  school->head = pupil("Head", 50);
  school->pupils = {pupil("Ann", 7), pupil("Bo", 8)};
  school->partner = std::make_shared<School>();
  school->partner->schoolName = "Partner";
  school->partner->pupils = {pupil("Cy", 9)};

  const std::string data = KeyedArchiver::archivedData(school);
  EXPECT_EQ(data, KeyedArchiver::archivedData(school));  // deterministic
  auto back = std::dynamic_pointer_cast<School>(KeyedUnarchiver::unarchiveObjectWithData(data));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->schoolName, school->schoolName);
  EXPECT_EQ(back->schoolId, school->schoolId);
  EXPECT_EQ(back->rating, 0.1);
  EXPECT_TRUE(back->open);
  EXPECT_EQ(back->logo, school->logo);
  EXPECT_EQ(back->classList, school->classList);
  ASSERT_TRUE(back->head);
  EXPECT_EQ(back->head->name, "Head");
  ASSERT_EQ(back->pupils.size(), 2u);
  EXPECT_EQ(back->pupils[1]->name, "Bo");
  EXPECT_EQ(back->pupils[1]->age, 8);
  ASSERT_TRUE(back->partner);
  EXPECT_EQ(back->partner->schoolName, "Partner");
  EXPECT_EQ(back->partner->pupils.at(0)->name, "Cy");
  // An object that was null when archived comes back as null, not as an empty Pupil.
  EXPECT_FALSE(back->partner->head);
  // Archiving the decoded object again must give the same bytes, which would also reveal a
  // difference in fields not compared above.
  EXPECT_EQ(KeyedArchiver::archivedData(back), data);
}

TEST_F(KeyedArchiverTest, FormatIsStable) {
  // Archives written by earlier runs must stay readable: the format is fixed.
  EXPECT_EQ(KeyedArchiver::archivedData(pupil("Ann", 7)),
            archiveText(R"({"root":{"$class":"TestPupil","$fields":{"name":"Ann","age":7}}})"));
  // The second argument replaces "root" as the key under "$top". It only happens to equal the
  // class name here.
  EXPECT_EQ(KeyedArchiver::archivedData(pupil("Ann", 7), "TestPupil"),
            archiveText(R"({"TestPupil":{"$class":"TestPupil","$fields":{"name":"Ann","age":7}}})"));
}

// The archive is written as it is encoded; it must be, byte for byte, the
// compact text of the document it describes, whatever the texts hold.
TEST_F(KeyedArchiverTest, ArchiveIsTheCompactTextOfItsDocument) {
  // Texts that are hard to write by hand: escapes, control characters, an embedded zero,
  // characters beyond ASCII and byte sequences that are not valid UTF-8. Each is used below as
  // string, data, JSON key and JSON value.
  const std::string texts[] = {
      "",
      "plain ASCII, with spaces ~ and punctuation!",
      "say \"hi\"",
      "a backslash \\ and a slash /",
      std::string("controls \t\n\r\b\f \x01 \x1f and a zero \0 byte", 36),
      "DEL \x7f",
      "第一小学 emoji \xF0\x9F\x98\x80",
      "broken UTF-8 \xff\xfe and a cut sequence \xe4\xb8",
  };
  for (const std::string& text : texts) {
    auto school = std::make_shared<School>();
    school->schoolName = text;
    school->schoolId = -42;
    // NaN and infinity are written as null, a fraction in its shortest form.
    school->rating = text.empty() ? std::nan("") : text.size() % 2 ? std::numeric_limits<double>::infinity() : 0.1;
    school->logo = text;
    school->classList = Json{{text, text}, {"$" + text, Json::array({text, 1.25})}};
    school->head = pupil(text, 7);
    // A null entry in a list is written as null and keeps its place, which the expected document
    // below repeats.
    school->pupils = {pupil("Ann", 7), nullptr};

    auto fields = [](const Pupil& p) { return Json{{"name", p.name}, {"age", p.age}}; };
    auto object = [](const std::string& name, Json fields) {
      return Json{{"$class", name}, {"$fields", std::move(fields)}};
    };
    // The expected document is built apart from the archiver. The fields are added in the order in
    // which School encodes them, because the texts are compared byte for byte. A new field in
    // School needs its line at the same place here.
    Json schoolFields = Json::object();
    schoolFields["schoolName"] = text;
    schoolFields["schoolId"] = -42;
    schoolFields["rating"] = school->rating;
    schoolFields["open"] = false;
    // Data and JSON fields are built with the format's own helpers, so this compares how they are
    // placed and written. The round-trip tests cover whether they can be read back.
    schoolFields["logo"] = rt::ArchiveFormat::dataValue(text);
    schoolFields["classList"] = Json{{"$json", rt::ArchiveFormat::escape(school->classList)}};
    schoolFields["head"] = object("TestPupil", fields(*school->head));
    schoolFields["pupils"] = Json::array({object("TestPupil", fields(*school->pupils[0])), nullptr});
    schoolFields["partner"] = nullptr;
    const Json document = {{"$archiver", "rt.KeyedArchiver"},
                           {"$version", 1},
                           {"$top", {{"root", object("TestSchool", schoolFields)}}}};
    EXPECT_EQ(KeyedArchiver::archivedData(school), rt::toJsonText(document)) << text;
  }

  // A key encoded twice keeps its first place and takes its last value.
  KeyedArchiver coder;
  // "a" is written first, then "b", then "a" again with another type. The result starts with
  // "a":true, and "first" is gone.
  coder.encodeString("a", "first");
  coder.encodeInt("b", 1);
  coder.encodeBool("a", true);
  EXPECT_EQ(*coder.encodedData(), archiveText(R"({"a":true,"b":1})"));
}

TEST_F(KeyedArchiverTest, MissingKeysDecodeAsEmpty) {
  rt::Result<KeyedUnarchiver> coder = KeyedUnarchiver::forReadingWithData(archiveText(R"({"other":1})"));
  ASSERT_TRUE(coder.ok());
  // The defaults below look just like a stored 0, false or empty text, so this is the call that
  // tells a missing key from those.
  EXPECT_FALSE(coder->containsValueForKey("k"));
  EXPECT_EQ(coder->decodeString("k"), "");
  EXPECT_EQ(coder->decodeInt("k"), 0);
  EXPECT_EQ(coder->decodeDouble("k"), 0.0);
  EXPECT_FALSE(coder->decodeBool("k"));
  EXPECT_EQ(coder->decodeData("k"), "");
  EXPECT_EQ(coder->decodeObject("k"), nullptr);
  EXPECT_TRUE(coder->decodeObjects("k").empty());
  EXPECT_EQ(coder->decodeJson("k"), Json());

  // An object archived before a field existed reads that field as empty.
  auto school = std::dynamic_pointer_cast<School>(KeyedUnarchiver::unarchiveObjectWithData(
      archiveText(R"({"root":{"$class":"TestSchool","$fields":{"schoolName":"Old"}}})")));
  ASSERT_TRUE(school);
  EXPECT_EQ(school->schoolName, "Old");
  EXPECT_EQ(school->schoolId, 0);
  EXPECT_TRUE(school->pupils.empty());
}

TEST_F(KeyedArchiverTest, CorruptOrForeignDataGivesNothing) {
  rt::Log::setConsole(false);
  const std::string good = KeyedArchiver::archivedData(pupil("Ann", 7));
  // From no archive at all to archives that are nearly right: one cut in half, one without the
  // outer layer, a root that is a number or null, an object without its fields, and a class that
  // throws while reading.
  const std::string cases[] = {
      "",
      "not an archive",
      good.substr(0, good.size() / 2),
      R"({"root":{"$class":"TestPupil","$fields":{}}})",
      archiveText(R"({"root":5})"),
      archiveText(R"({"root":{"$class":"TestPupil"}})"),
      archiveText(R"({"root":null})"),
      archiveText(R"({"root":{"$class":"TestThrowing","$fields":{}}})"),
      R"(<?xml version="1.0"?><plist version="1.0"><dict/></plist>)",
  };
  for (const std::string& data : cases) {
    EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithData(data), nullptr) << data;
    // False means that there is no list, which is different from a list without entries.
    EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectsWithData(data)) << data;
  }

  const fs::path file = testing_support::currentTestHome() / "archive";
  // The file does not exist yet. The next step creates it with the first 20 bytes of a good
  // archive, which end inside the archiver's name, so a missing and a cut file are both covered.
  EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithFile(file), nullptr);
  // The stream is a temporary, so it is closed at the end of this statement and the bytes are in
  // the file before it is read.
  std::ofstream(file) << good.substr(0, 20);
  EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithFile(file), nullptr);
  EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectsWithFile(file));
}

TEST_F(KeyedArchiverTest, UnknownClassesDecodeAsNothing) {
  const std::string list = archiveText(R"({"root":[
      {"$class":"TestPupil","$fields":{"name":"Ann"}},
      {"$class":"NoSuchClass","$fields":{}},
      {"$class":"TestPlain","$fields":{}},
      null,
      {"$class":"TestPupil","$fields":{"name":"Bo"}}]})");
  auto objects = KeyedUnarchiver::unarchiveObjectsWithData(list);
  ASSERT_TRUE(objects);
  // Of five entries the unknown class, the class that is not archivable and the null are left out,
  // not kept as empty places. So "Bo", last in the archive, is found at index 1.
  ASSERT_EQ(objects->size(), 2u);
  EXPECT_EQ(std::dynamic_pointer_cast<Pupil>(objects->at(1))->name, "Bo");

  EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithData(archiveText(R"({"root":{"$class":"NoSuchClass","$fields":{}}})")),
            nullptr);
  EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithData(archiveText(R"({"root":{"$class":"TestPlain","$fields":{}}})")),
            nullptr);
}

TEST_F(KeyedArchiverTest, ListsAreArchivedToFilesAndAnEmptyListStaysAList) {
  const fs::path file = testing_support::currentTestHome() / "schoolInfoType-42.plist";
  std::vector<std::shared_ptr<Pupil>> none;
  ASSERT_TRUE(KeyedArchiver::archiveRootObject(none, file).ok());
  auto empty = KeyedUnarchiver::unarchiveObjectsWithFile(file);
  // Tests that a list came back at all, and the next line that it has no entries. Callers can so
  // tell an empty saved list from an unreadable file.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  ASSERT_TRUE(KeyedArchiver::archiveRootObject(std::vector{pupil("Ann", 7), pupil("Bo", 8)}, file).ok());
  auto two = KeyedUnarchiver::unarchiveObjectsWithFile(file);
  ASSERT_TRUE(two);
  ASSERT_EQ(two->size(), 2u);
  EXPECT_EQ(std::dynamic_pointer_cast<Pupil>(two->at(0))->name, "Ann");

  // A single object is no list, and a list no single object.
  EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithFile(file), nullptr);
  // Written over the list archived before. The type of the root decides which call can read the
  // file: a single object now, so the list call gives nothing.
  ASSERT_TRUE(KeyedArchiver::archiveRootObject(pupil("Cy", 9), file).ok());
  EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectsWithFile(file));
  EXPECT_EQ(std::dynamic_pointer_cast<Pupil>(KeyedUnarchiver::unarchiveObjectWithFile(file))->name, "Cy");
}

TEST_F(KeyedArchiverTest, CycleIsRefusedNotRecursedForever) {
  rt::Log::setConsole(false);
  auto school = std::make_shared<School>();
  // The object now owns itself, so following partner while encoding would have no end, and the
  // reference count cannot reach zero until the link is cut.
  school->partner = school;
  const fs::path file = testing_support::currentTestHome() / "cycle";
  rt::Status written = KeyedArchiver::archiveRootObject(school, file);
  EXPECT_FALSE(written.ok());
  EXPECT_EQ(written.domain(), KeyedArchiver::kDomain);
  // The failure has to be found before anything is put at the path, so that no partial archive
  // stays behind.
  EXPECT_FALSE(fs::exists(file));
  // This form returns only text and has no status to give, so an empty string is its sign of
  // failure.
  EXPECT_EQ(KeyedArchiver::archivedData(school), "");
  school->partner.reset();  // break the cycle so the objects are freed
}

TEST_F(KeyedArchiverTest, JsonValuesRoundTripExactly) {
  // Values that are easily changed on the way: null, binary with a zero byte, empty containers, an
  // empty key, and objects whose keys look like the archive's tags. The last must come back as
  // plain objects and not be taken for data.
  const Json cases[] = {
      Json(),
      Json("text"),
      Json(-1),
      Json(1.5),
      Json::binary({0, 255}),
      Json{{"$data", "AAAA"}},  // looks like the archive's own tag
      Json{{"$json", {{"$$x", 1}}}, {"", "empty key"}},
      Json::array({Json::object(), Json::array(), nullptr, Json::binary({})}),
  };
  for (const Json& value : cases) {
    // The coder is used directly, without a root object, so the value lies right under "$top" with
    // the key "v".
    KeyedArchiver coder;
    coder.encodeJson("v", value);
    rt::Result<KeyedUnarchiver> back = KeyedUnarchiver::forReadingWithData(*coder.encodedData());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->decodeJson("v"), value) << value.dump();
  }
}
