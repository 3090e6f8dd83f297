/*
 * Checks that documents survive the trip through property-list XML, binary data and files, and
 * that unsuitable ones are refused with the right code. The document from everyKind() is the
 * common sample: one test turns it into XML and back, another writes it to a file and reads it
 * again. The reading tests start from hand-written XML or from binary data built directly with
 * libplist, so they don't depend on the writer. The refusal tests compare the error codes for
 * malformed input, values without a plist form, and values too deep or too large. The tests share
 * no state.
 */
#include "platform/runtime/storage/PropertyList.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "tests/support/TestHome.h"

using rt::Json;
using rt::PropertyList;

namespace {

Json bytes(std::initializer_list<std::uint8_t> b) { return Json::binary(std::vector<std::uint8_t>(b)); }

// Collects the keys in iteration order, so comparing two results checks the order of the entries
// as well as their names.
std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

// Every kind of value a property list holds, keys deliberately out of order.
Json everyKind() {
  Json doc = Json::object();
  doc["zeta"] = "a<b & \"c\" 'd' ü 你好";
  doc["empty text"] = "";
  doc["zero"] = 0;
  doc["negative"] = -5;
  // The integer limits need different handling: the smallest signed value is negative, while the
  // largest unsigned one, 18446744073709551615, doesn't fit a signed 64-bit number.
  doc["int64 min"] = std::numeric_limits<std::int64_t>::min();
  doc["int64 max"] = std::numeric_limits<std::int64_t>::max();
  doc["uint64 max"] = std::numeric_limits<std::uint64_t>::max();
  doc["real"] = 0.1;
  doc["huge real"] = 1e300;
  doc["negative real"] = -2.5;
  // A real without a fraction could easily come back as the integer 3; the round-trip test checks
  // that it is still a float.
  doc["whole real"] = 3.0;
  doc["yes"] = true;
  doc["no"] = false;
  doc["data"] = bytes({0, 1, 2, 0xff, 0});
  doc["empty data"] = bytes({});
  doc["date"] = PropertyList::date(1500000000);
  // Dates count seconds from 1970, so this one is negative and falls in 1966.
  doc["old date"] = PropertyList::date(-100000000);
  doc["alpha"] = Json{{"y", 1}, {"x", Json::array({1, "two", Json::array()})}};
  doc["empty dict"] = Json::object();
  doc["empty array"] = Json::array();
  return doc;
}

}  // namespace

TEST(PropertyListTest, XmlRoundTripKeepsEveryTypeOrderAndSign) {
  const Json doc = everyKind();
  rt::Result<std::string> xml = PropertyList::toXml(doc);
  // The assertion has to stop the test here, because the next step dereferences the result.
  ASSERT_TRUE(xml.ok()) << xml.status().toString();
  rt::Result<Json> back = PropertyList::fromXml(*xml);
  ASSERT_TRUE(back.ok()) << back.status().toString();

  EXPECT_EQ(*back, doc);
  EXPECT_EQ(keysOf(*back), keysOf(doc));
  // The nested dictionary holds y before x, so a reader or writer that sorted keys would be caught
  // at this level too.
  EXPECT_EQ(keysOf(back->at("alpha")), (std::vector<std::string>{"y", "x"}));
  // Equality of numbers crosses types; the kinds must survive too.
  EXPECT_TRUE(back->at("negative").is_number_integer());
  EXPECT_EQ(back->at("int64 min").get<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
  EXPECT_TRUE(back->at("uint64 max").is_number_unsigned());
  EXPECT_EQ(back->at("uint64 max").get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_TRUE(back->at("whole real").is_number_float());
  EXPECT_TRUE(back->at("data").is_binary());
  EXPECT_EQ(PropertyList::dateValue(back->at("old date")), -100000000.0);

  // The writer's XML is the platform's: tagged values in insertion order.
  EXPECT_NE(xml->find("<key>zeta</key>\n\t<string>a&lt;b &amp; \"c\" 'd' ü 你好</string>"), std::string::npos);
  // Insertion order puts y at the smaller offset; alphabetical order would reverse the two.
  EXPECT_LT(xml->find("<key>y</key>"), xml->find("<key>x</key>"));
  EXPECT_NE(xml->find("<integer>18446744073709551615</integer>"), std::string::npos);
  EXPECT_NE(xml->find("<date>2017-07-14T02:40:00Z</date>"), std::string::npos);
}

TEST(PropertyListTest, ReadsXmlWrittenByThePlatform) {
  const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>SV#SHOCK</key>
	<true/>
	<key>svAreaCodeSelect</key>
	<dict>
		<key>provinceIndex</key>
		<integer>3</integer>
	</dict>
	<key>logo</key>
	<data>
	AAEC/w==
	</data>
	<key>when</key>
	<date>2001-01-01T00:00:10Z</date>
	<key>ratio</key>
	<real>-0.5</real>
</dict>
</plist>
)";
  rt::Result<Json> read = PropertyList::fromXml(xml);
  ASSERT_TRUE(read.ok()) << read.status().toString();
  // The expected date is the plist epoch, 2001-01-01, which is 978307200 seconds after 1970, plus
  // the 10 seconds in the XML. The data element has line breaks around its base64 text, and these
  // must not add to the four bytes.
  Json want = {{"SV#SHOCK", true},
               {"svAreaCodeSelect", {{"provinceIndex", 3}}},
               {"logo", bytes({0, 1, 2, 0xff})},
               {"when", PropertyList::date(978307210)},
               {"ratio", -0.5}};
  EXPECT_EQ(*read, want);
}

TEST(PropertyListTest, ReadsBinaryPlistsIncludingFractionalDates) {
  plist_t dict = plist_new_dict();
  // The cast keeps the 64 bits of -7 and gives 18446744073709551609 as an unsigned number; the
  // comparison below expects -7 again.
  plist_dict_set_item(dict, "b", plist_new_uint(static_cast<std::uint64_t>(-7)));
  // libplist takes seconds since 2001 and microseconds here: 10 s and 250000 µs become 978307200 +
  // 10 + 0.25 = 978307210.25 in seconds since 1970.
  plist_dict_set_item(dict, "a", plist_new_date(10, 250000));
  plist_dict_set_item(dict, "s", plist_new_string("text"));
  char* bin = nullptr;
  std::uint32_t length = 0;
  plist_to_bin(dict, &bin, &length);
  // The length must be passed because binary plists contain zero bytes, at which a plain C string
  // would end. The copy also lets libplist's buffer be freed before the data is read.
  std::string data(bin, length);
  plist_to_bin_free(bin);
  // The dictionary took ownership of the items set in it, so this one call frees them as well.
  plist_free(dict);

  rt::Result<Json> read = PropertyList::fromData(data);
  ASSERT_TRUE(read.ok()) << read.status().toString();
  EXPECT_EQ(*read, (Json{{"b", -7}, {"a", PropertyList::date(978307210.25)}, {"s", "text"}}));
  EXPECT_EQ(keysOf(*read), (std::vector<std::string>{"b", "a", "s"}));
}

TEST(PropertyListTest, MalformedInputIsAnError) {
  // The first three texts are no property lists at all, the next four are XML with a broken
  // structure, and the last has the header of the binary form with nothing usable behind it. All
  // must give the same code, whichever form they resemble.
  const char* cases[] = {
      "",
      "not a property list",
      "<foo/>",
      R"(<plist version="1.0"><dict><key>a</key><string>x</string>)",   // cut short
      R"(<plist version="1.0"><dict><key>a</key><string>x</dict></plist>)",  // tags crossed
      R"(<plist version="1.0"><array><string>a</string></dict></plist>)",
      R"(<plist version="1.0"><dict><string>no key</string></dict></plist>)",
      "bplist00\x01\x02 truncated binary",
  };
  for (const char* text : cases) {
    rt::Result<Json> read = PropertyList::fromData(text);
    EXPECT_FALSE(read.ok()) << text;
    EXPECT_EQ(read.status().code(), PropertyList::kMalformed) << text;
  }
}

TEST(PropertyListTest, ValuesWithoutPlistFormAreRefused) {
  // The explicit lengths keep the zero bytes in the strings; without them the first literal would
  // end at "nul" and be an acceptable text. Nulls are tried at the top, in an array and two
  // dictionaries down, so the check has to go through nested values. The date 1e12 lies more than
  // 31,000 years after 1970.
  const Json cases[] = {
      Json(),
      Json::array({1, nullptr}),
      Json{{"k", {{"deeper", nullptr}}}},
      Json(std::string("nul\0inside", 10)),
      Json{{std::string("key\0", 4), 1}},
      PropertyList::date(1e12),  // beyond the years a plist date holds
  };
  for (const Json& value : cases) {
    // The predicate and the writer must agree: what isPropertyList() turns down, toXml() may not
    // write.
    EXPECT_FALSE(PropertyList::isPropertyList(value)) << value.dump();
    rt::Result<std::string> xml = PropertyList::toXml(value);
    EXPECT_FALSE(xml.ok()) << value.dump();
    EXPECT_EQ(xml.status().code(), PropertyList::kNoPlistForm) << value.dump();
  }
}

TEST(PropertyListTest, FilesAreWrittenAndReadBack) {
  const auto path = testing_support::currentTestHome() / "settings.plist";
  const Json doc = everyKind();
  ASSERT_TRUE(PropertyList::writeFile(path, doc).ok());
  rt::Result<Json> read = PropertyList::readFile(path);
  ASSERT_TRUE(read.ok()) << read.status().toString();
  EXPECT_EQ(*read, doc);

  // A missing file is an error, not an empty document.
  EXPECT_FALSE(PropertyList::readFile(path.parent_path() / "missing.plist").ok());
  EXPECT_FALSE(PropertyList::writeFile(path, Json::array({nullptr})).ok());
  EXPECT_EQ(*PropertyList::readFile(path), doc);  // a refused write leaves the file alone
}

namespace {

// `copies` times a class dictionary wrapped in `levels` dictionaries, as a
// rewritten school reply's class list came.
Json wrappedCopies(int copies, int levels) {
  // Each pass puts the entry under the key "a" of a new dictionary, so two levels give {"a": {"a":
  // entry}}. The finished entry is then copied into every element of the array.
  Json entry{{"classId", "8101"}, {"className", "三年级二班"}};
  for (int level = 0; level < levels; ++level) entry = Json{{"a", std::move(entry)}};
  return Json(Json::array_t(static_cast<std::size_t>(copies), entry));
}

}  // namespace

// What is written is bounded in depth and in the XML's size (its indentation
// included): a value past either is refused before libplist writes a byte,
// with a reason. Anything accepted is written within the bound.
TEST(PropertyListTest, WritesAreBoundedInDepthAndSize) {
  Json deep = Json::array();
  for (int level = 0; level < 600; ++level) deep = Json::array({std::move(deep)});
  // Indentation makes the wrapped cases large. Each wrapper adds about three lines, indented by
  // its depth, so 200 levels cost roughly 3 × 20,100 = 60,000 tabs a copy: about 0.6 million bytes
  // for 10 copies and 6 million for 100. The text of kMaxXmlBytes characters fills the bound by
  // itself, so its surrounding tags take it over.
  const struct {
    const char* what;
    Json value;
    long code;  // 0: written
  } cases[] = {
      {"600 levels", deep, PropertyList::kTooDeep},
      {"a text past the bound", Json(std::string(PropertyList::kMaxXmlBytes, 'x')), PropertyList::kTooLarge},
      {"500 copies 200 levels deep", wrappedCopies(500, 200), PropertyList::kTooLarge},
      {"100 copies 200 levels deep", wrappedCopies(100, 200), PropertyList::kTooLarge},
      {"10 copies 200 levels deep", wrappedCopies(10, 200), 0},
      {"a text of 1 MiB", Json(std::string(1 << 20, 'x')), 0},
  };
  for (const auto& c : cases) {
    // check() and toXml() are given the same value and must reach the same verdict, so a caller
    // can rely on check() before writing.
    const rt::Status checked = PropertyList::check(c.value);
    rt::Result<std::string> xml = PropertyList::toXml(c.value);
    if (c.code == 0) {
      EXPECT_TRUE(checked.ok()) << c.what << ": " << checked.toString();
      ASSERT_TRUE(xml.ok()) << c.what;
      EXPECT_LE(xml->size(), PropertyList::kMaxXmlBytes) << c.what;
    } else {
      EXPECT_EQ(checked.code(), c.code) << c.what;
      EXPECT_FALSE(checked.message().empty()) << c.what;
      // An accepted value counts as 0 here, which can't equal the expected code in this branch, so
      // a wrong acceptance fails the comparison.
      EXPECT_EQ(xml.ok() ? 0 : xml.status().code(), c.code) << c.what;
    }
  }
}
