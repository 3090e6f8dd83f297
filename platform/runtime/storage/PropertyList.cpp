/*
 * Converts between Json values and libplist node trees, in both directions by recursion. Reading
 * parses the bytes into a tree, which fromParsed owns while fromNode copies it into Json. Writing
 * goes through toNode, which refuses what a plist cannot hold and charges an XmlBudget for each
 * node before building it, so an oversized document stops early; libplist then writes the finished
 * tree. check runs the same toNode and throws the tree away, so it applies the same rules as
 * toXml.
 */
#include "platform/runtime/storage/PropertyList.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "platform/runtime/storage/Files.h"

namespace rt {
namespace {

// Seconds from 1970-01-01 to 2001-01-01, the epoch of plist dates.
constexpr double kPlistEpoch = 978307200.0;
// Deeper documents are refused rather than risk the stack.
constexpr int kMaxDepth = 512;
// An object with this as its only key and a number as its value stands for a date; date() and
// dateValue() are the two ends of that convention.
constexpr const char* kDateKey = "$date";

// plist_free releases a node together with its children, so only the root of a tree may be held by
// a Node; a child attached to a parent must be released from its own.
struct NodeFree {
  void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeFree>;

// For the buffers libplist allocates and leaves to the caller: XML output and dictionary keys.
struct MallocFree {
  void operator()(char* p) const { std::free(p); }
};
using MallocText = std::unique_ptr<char, MallocFree>;

Status error(long code, std::string message) {
  return Status::Error(PropertyList::kDomain, code, std::move(message));
}

Status tooDeep() { return error(PropertyList::kTooDeep, "nested deeper than 512 levels"); }

// The bytes left for a document's XML, counted from above as each node is
// made: its line's indentation (one tab per level), its tags and its text.
struct XmlBudget {
  std::size_t left = PropertyList::kMaxXmlBytes;

  // False once the document would pass kMaxXmlBytes.
  bool spend(std::size_t bytes) {
    // Compared before subtracting, because left is unsigned and would wrap round to a huge budget.
    if (bytes > left) return false;
    left -= bytes;
    return true;
  }
};

Status tooLarge() {
  return error(PropertyList::kTooLarge,
               "larger than " + std::to_string(PropertyList::kMaxXmlBytes / (1024 * 1024)) + " MiB as XML");
}

// A text's length in XML: '&', '<' and '>' become entities of up to 5 bytes.
std::size_t escapedLength(const std::string& text) {
  std::size_t length = text.size();
  for (char c : text) {
    // The character itself is already counted in size(), so 4 more makes 5: "a&b" counts 3 + 4 =
    // 7.
    if (c == '&' || c == '<' || c == '>') length += 4;
  }
  return length;
}

// The bytes a node's lines take at a depth, beyond what its children take: a
// tag pair of up to 20 bytes, the indentation of each line, the text.
std::size_t xmlBytesOf(const Json& value, int depth) {
  // Example: the text "a&b" at depth 2 costs 2 + 24 + 7 = 33 bytes.
  const std::size_t indent = static_cast<std::size_t>(depth);
  constexpr std::size_t kTags = 24;
  switch (value.type()) {
    case Json::value_t::string:
      return indent + kTags + escapedLength(value.get_ref<const std::string&>());
    case Json::value_t::binary: {
      // Base64 in lines of at most 68 characters, each indented.
      const std::size_t encoded = (value.get_binary().size() + 2) / 3 * 4;
      return 2 * (indent + kTags) + encoded + (encoded / 68 + 1) * (indent + 2);
    }
    case Json::value_t::array:
    case Json::value_t::object:
      // Counts the opening and the closing line; the children are charged by their own toNode
      // calls.
      return 2 * (indent + kTags);
    default:
      // Allows 32 bytes for the text of a number, a bool or a date. A date is an object here,
      // though, and is charged as one by the case above.
      return indent + kTags + 32;
  }
}

// libplist 2.2 writes an integer node made with plist_new_uint() as signed, so a
// value above the signed range would come out negative. A node parsed from XML
// text remembers that it is unsigned and is written back as such.
Node unsignedNode(std::uint64_t value) {
  // The smallest value that comes this way is 9223372036854775808, one above the signed maximum.
  std::string xml = "<plist version=\"1.0\"><integer>" + std::to_string(value) + "</integer></plist>";
  plist_t node = nullptr;
  plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &node);
  return Node(node);
}

// All integers are 64-bit patterns to the public API of libplist 2.2; whether a
// pattern with the top bit set is a negative or a large unsigned value shows
// only in the node's own XML form.
bool isNegativeInteger(plist_t node) {
  char* xml = nullptr;
  std::uint32_t length = 0;
  plist_to_xml(node, &xml, &length);
  MallocText text(xml);
  return text && std::string_view(text.get(), length).find("<integer>-") != std::string_view::npos;
}

bool holdsNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// Builds the node for a value and, through recursion, for its children. The budget is shared by
// the whole document, while depth starts at 0 for the root. On an error the Node owners free what
// was built so far.
Result<Node> toNode(const Json& value, int depth, XmlBudget& budget) {
  if (depth > kMaxDepth) return tooDeep();
  if (!budget.spend(xmlBytesOf(value, depth))) return tooLarge();
  switch (value.type()) {
    case Json::value_t::boolean:
      return Node(plist_new_bool(value.get<bool>() ? 1 : 0));
    case Json::value_t::number_integer:
      // The cast keeps the bit pattern, so -1 is passed as 18446744073709551615 and libplist
      // writes it as -1 again.
      return Node(plist_new_uint(static_cast<std::uint64_t>(value.get<std::int64_t>())));
    case Json::value_t::number_unsigned: {
      std::uint64_t u = value.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return Node(plist_new_uint(u));
      }
      return unsignedNode(u);
    }
    case Json::value_t::number_float:
      return Node(plist_new_real(value.get<double>()));
    case Json::value_t::string: {
      const std::string& s = value.get_ref<const std::string&>();
      // plist_new_string takes a C string and would silently cut the text at the first NUL.
      if (holdsNul(s)) return error(PropertyList::kNoPlistForm, "a text with a NUL character");
      return Node(plist_new_string(s.c_str()));
    }
    case Json::value_t::binary: {
      const auto& bytes = value.get_binary();
      return Node(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    case Json::value_t::array: {
      Node array(plist_new_array());
      for (const Json& element : value) {
        Result<Node> child = toNode(element, depth + 1, budget);
        if (!child.ok()) return child.status();
        // The array takes ownership of the child here. Until this line the child's own Node holds
        // it, so the return above frees it.
        plist_array_append_item(array.get(), child->release());
      }
      return array;
    }
    case Json::value_t::object: {
      // Has to come before the dictionary case, since a date is an object as well.
      if (std::optional<double> seconds = PropertyList::dateValue(value)) {
        double sinceEpoch = *seconds - kPlistEpoch;
        double whole = std::trunc(sinceEpoch);
        // libplist takes the seconds as a signed 32-bit number counted from 2001, which reaches
        // about 68 years either way. The range is tested on the double because casting an
        // out-of-range value would be undefined.
        if (!std::isfinite(sinceEpoch) || whole < std::numeric_limits<std::int32_t>::min() ||
            whole > std::numeric_limits<std::int32_t>::max()) {
          return error(PropertyList::kNoPlistForm, "a date outside the years 1933 to 2069");
        }
        // trunc rounds towards zero, so the fraction has the sign of the seconds: 1.5 becomes 1
        // and 500000, and -1.5 becomes -1 and -500000.
        auto usec = static_cast<std::int32_t>(std::lround((sinceEpoch - whole) * 1e6));
        return Node(plist_new_date(static_cast<std::int32_t>(whole), usec));
      }
      Node dict(plist_new_dict());
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (holdsNul(it.key())) return error(PropertyList::kNoPlistForm, "a key with a NUL character");
        // The key has a line of its own, one level deeper than the dictionary, with 12 bytes for
        // its tags and line break. The key "name" at depth 0 costs 0 + 1 + 12 + 4 = 17.
        if (!budget.spend(static_cast<std::size_t>(depth) + 1 + 12 + escapedLength(it.key()))) return tooLarge();
        Result<Node> child = toNode(it.value(), depth + 1, budget);
        if (!child.ok()) return child.status();
        plist_dict_set_item(dict.get(), it.key().c_str(), child->release());
      }
      return dict;
    }
    case Json::value_t::null:
      return error(PropertyList::kNoPlistForm, "null has no property-list form");
    default:
      return error(PropertyList::kNoPlistForm, "a value without a property-list form");
  }
}

// Copies a node and its children into Json. The node is only borrowed: the caller's root must stay
// alive during the call, and nothing returned points into it.
Result<Json> fromNode(plist_t node, int depth) {
  if (depth > kMaxDepth) return tooDeep();
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t b = 0;
      plist_get_bool_val(node, &b);
      return Json(b != 0);
    }
    case PLIST_UINT: {
      std::uint64_t u = 0;
      plist_get_uint_val(node, &u);
      // Up to the signed maximum the pattern has one meaning, so the costly XML check runs only
      // above it. There 18446744073709551615 stays unsigned if the XML shows no minus sign, and
      // otherwise becomes -1.
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
          !isNegativeInteger(node)) {
        return Json(u);
      }
      return Json(static_cast<std::int64_t>(u));
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      return Json(d);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
      std::uint64_t length = 0;
      // The pointer belongs to the node and must not be freed. The explicit length keeps the copy
      // independent of a terminator.
      const char* s = plist_get_string_ptr(node, &length);
      return Json(std::string(s ? s : "", s ? length : 0));
    }
    case PLIST_DATA: {
      std::uint64_t length = 0;
      const char* p = plist_get_data_ptr(node, &length);
      Json::binary_t bytes;
      if (p) bytes.assign(reinterpret_cast<const std::uint8_t*>(p), reinterpret_cast<const std::uint8_t*>(p) + length);
      return Json::binary(std::move(bytes));
    }
    case PLIST_DATE: {
      std::int32_t sec = 0, usec = 0;
      plist_get_date_val(node, &sec, &usec);
      // libplist hands the fraction out without its sign.
      double fraction = (sec < 0 ? -1.0 : 1.0) * usec / 1e6;
      return PropertyList::date(kPlistEpoch + sec + fraction);
    }
    case PLIST_ARRAY: {
      Json array = Json::array();
      std::uint32_t n = plist_array_get_size(node);
      for (std::uint32_t i = 0; i < n; ++i) {
        Result<Json> element = fromNode(plist_array_get_item(node, i), depth + 1);
        if (!element.ok()) return element.status();
        array.push_back(std::move(element).value());
      }
      return array;
    }
    case PLIST_DICT: {
      Json object = Json::object();
      plist_dict_iter iter = nullptr;
      plist_dict_new_iter(node, &iter);
      // The iterator is a plain malloc allocation; owning it here frees it on the error return
      // inside the loop too.
      std::unique_ptr<void, decltype(&std::free)> iterOwner(iter, &std::free);
      for (;;) {
        char* rawKey = nullptr;
        plist_t child = nullptr;
        plist_dict_next_item(node, iter, &rawKey, &child);
        MallocText key(rawKey);
        // libplist signals the end of the dictionary with a null key. Each key it returns is a
        // separate allocation, freed by MallocText at the end of the pass.
        if (!key) break;
        Result<Json> element = fromNode(child, depth + 1);
        if (!element.ok()) return element.status();
        object[key.get()] = std::move(element).value();
      }
      return object;
    }
    default:
      return error(PropertyList::kMalformed, "an element without a Json form (uid or none)");
  }
}

Result<Json> fromParsed(plist_t parsed, const char* what) {
  Node root(parsed);
  // A failed parse leaves the pointer null, which is the sign of failure used here; the return
  // codes of the parse calls are not consulted.
  if (!root) return error(PropertyList::kMalformed, std::string("malformed ") + what + " property list");
  return fromNode(root.get(), 0);
}

// libplist takes lengths as 32-bit numbers, so longer input would be cut by the casts in the
// callers. This has to be asked before them.
bool tooLarge(std::string_view bytes) { return bytes.size() > std::numeric_limits<std::uint32_t>::max(); }

}  // namespace

Result<Json> PropertyList::fromXml(std::string_view xml) {
  if (tooLarge(xml)) return error(kMalformed, "property list larger than 4 GiB");
  plist_t parsed = nullptr;
  // Empty input skips the parser, leaves parsed null and is reported as malformed.
  if (!xml.empty()) plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &parsed);
  return fromParsed(parsed, "XML");
}

Result<Json> PropertyList::fromData(std::string_view bytes) {
  if (tooLarge(bytes)) return error(kMalformed, "property list larger than 4 GiB");
  auto length = static_cast<std::uint32_t>(bytes.size());
  if (plist_is_binary(bytes.data(), length)) {
    plist_t parsed = nullptr;
    plist_from_bin(bytes.data(), length, &parsed);
    return fromParsed(parsed, "binary");
  }
  return fromXml(bytes);
}

Result<std::string> PropertyList::toXml(const Json& value) {
  XmlBudget budget;
  Result<Node> node = toNode(value, 0, budget);
  if (!node.ok()) return node.status();
  char* xml = nullptr;
  std::uint32_t length = 0;
  plist_to_xml(node->get(), &xml, &length);
  MallocText text(xml);
  if (!text) return error(kNoPlistForm, "libplist wrote no XML");
  return std::string(text.get(), length);
}

Result<Json> PropertyList::readFile(const std::filesystem::path& path) {
  Result<std::string> bytes = Files::readAll(path);
  if (!bytes.ok()) return bytes.status();
  Result<Json> value = fromData(*bytes);
  if (!value.ok()) {
    // Keeps the code, so callers can still tell the kinds of failure apart, and adds the path to
    // the message.
    return Status::Error(kDomain, value.status().code(), value.status().message() + ": " + path.string());
  }
  return value;
}

Status PropertyList::writeFile(const std::filesystem::path& path, const Json& value,
                               std::optional<std::filesystem::perms> mode) {
  // The conversion is complete before the file is touched, so a refused value leaves an existing
  // file as it was.
  Result<std::string> xml = toXml(value);
  if (!xml.ok()) return xml.status();
  return Files::writeAtomically(path, *xml, mode);
}

bool PropertyList::isPropertyList(const Json& value) { return check(value).ok(); }

// Costs as much as building the whole tree, since that is how it finds the answer.
Status PropertyList::check(const Json& value) {
  XmlBudget budget;
  Result<Node> node = toNode(value, 0, budget);
  return node.ok() ? Status::OK() : node.status();
}

// The inner braces are a pair that starts with a text, which nlohmann turns into an object with
// one member rather than an array.
Json PropertyList::date(double secondsSince1970) { return Json{{kDateKey, secondsSince1970}}; }

std::optional<double> PropertyList::dateValue(const Json& value) {
  // An object with further keys beside the date key is an ordinary dictionary.
  if (!value.is_object() || value.size() != 1) return std::nullopt;
  auto it = value.find(kDateKey);
  if (it == value.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

}  // namespace rt
