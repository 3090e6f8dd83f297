/*
 * Turns a list value into one binary file and opens such a file again. Writing builds three parts
 * in memory, the head, a table of fixed-size entries and a region of CBOR bytes, then joins them
 * behind a header that gives their sizes and a checksum. Reading goes the other way and tests each
 * size before using it: header, file length, index bounds, index checksum, then the CBOR and the
 * offsets it leads to. Item bytes are not read while opening; the resulting CachedList receives
 * the open file and the position where the region starts. Both file versions share the first eight
 * header bytes, which is how the reader chooses between them.
 */
#include "foundation/cache/CachedListFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/runtime/storage/ReadOnlyFile.h"

namespace {

// An array of exactly four chars with no terminating zero, so sizeof gives the byte count for both
// the append and the compare.
constexpr char kMagic[4] = {'K', 'L', 'C', 'L'};
constexpr std::uint32_t kVersion = 2;
// 4 magic + 4 version + four 8-byte fields = 40. A new header field must change this together with
// the offsets used in write and read.
constexpr std::size_t kHeaderSize = 40;
// Version 1: one CBOR index after a header of 32 bytes.
constexpr std::uint32_t kFirstVersion = 1;
constexpr std::size_t kFirstHeaderSize = 32;

// Lowest byte first whatever the host's byte order: 0x0102 in 4 bytes becomes 02 01 00 00. At most
// 8 bytes, since a shift by 64 is undefined.
void putLE(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Does not check bounds: the caller must have made sure that at + bytes lies within the input. The
// cast to unsigned char keeps a byte such as 0x80 from being sign-extended over the higher bytes.
std::uint64_t getLE(std::string_view in, std::size_t at, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= std::uint64_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
  return value;
}

// A number, string or null under a named key stays inside its item; only containers are moved out.
bool isDeferred(const std::vector<std::string>& keys, const std::string& key, const rt::Json& value) {
  return (value.is_object() || value.is_array()) && std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The DOM of a CBOR read, refusing containers nested deeper than the bound
// before they are entered (the reader recurses per level).
class BoundedCborDom {
 public:
  // The false turns exceptions off in the DOM builder, so a parse error comes back as a false
  // return.
  explicit BoundedCborDom(rt::Json& result) : dom_(result, false) {}
  bool null() { return dom_.null(); }
  bool boolean(bool value) { return dom_.boolean(value); }
  bool number_integer(rt::Json::number_integer_t value) { return dom_.number_integer(value); }
  bool number_unsigned(rt::Json::number_unsigned_t value) { return dom_.number_unsigned(value); }
  bool number_float(rt::Json::number_float_t value, const std::string& text) { return dom_.number_float(value, text); }
  bool string(std::string& value) { return dom_.string(value); }
  bool binary(rt::Json::binary_t& value) { return dom_.binary(value); }
  bool start_object(std::size_t size) { return enter() && dom_.start_object(size); }
  bool key(std::string& value) { return dom_.key(value); }
  // Leaving a level gives it back, so the bound is on nesting and not on the number of containers:
  // [[],[]] reaches depth 2, not 3.
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t size) { return enter() && dom_.start_array(size); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  template <typename Exception>
  bool parse_error(std::size_t at, const std::string& token, const Exception& error) {
    return dom_.parse_error(at, token, error);
  }

 private:
  // The outermost container counts as level 1. A false here skips the builder's start call and
  // makes the reader stop, so the count left too high is not used again.
  bool enter() { return ++depth_ <= rt::JsonLimits::kMaxDepth; }
  nlohmann::detail::json_sax_dom_parser<rt::Json> dom_;
  int depth_ = 0;
};

}  // namespace

rt::Result<rt::Json> CachedListFile::readCbor(std::string_view bytes) {
  rt::Json value;
  BoundedCborDom dom(value);
  bool read = false;
  try {
    // The last argument asks for the whole input to be consumed: bytes left over after the value
    // are an error.
    read = rt::Json::sax_parse(bytes.begin(), bytes.end(), &dom, nlohmann::json::input_format_t::cbor, true);
  } catch (...) {
    read = false;  // a size past what can be held
  }
  if (!read || value.is_discarded()) {
    return rt::Status::Error(kDomain, kDamaged, "CBOR that does not read, or nested deeper than " +
                                                    std::to_string(rt::JsonLimits::kMaxDepth) + " levels");
  }
  return value;
}

// FNV-1a: xor first, then multiply, wrapping modulo 2^64. Empty input gives the starting constant.
// The results are stored in files, so a change to the constants, the order or the unsigned cast
// would make existing files read as damaged.
std::uint64_t CachedListFile::checksum(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The text passed as `what` continues the sentence after the file name, so it starts with a verb
// ("is truncated ...").
rt::Status CachedListFile::damaged(const std::filesystem::path& path, const std::string& what) {
  return rt::Status::Error(kDomain, kDamaged, "model cache list " + path.filename().string() + " " + what);
}

// Item 2 starts at byte 48, with its offset at 48, length at 56 and checksum at 64. The table must
// hold at least item + 1 entries; nothing is checked here.
std::array<std::uint64_t, 3> CachedListFile::tableEntry(std::string_view table, std::size_t item) {
  const std::size_t at = item * kTableEntrySize;
  return {getLE(table, at, 8), getLE(table, at + 8, 8), getLE(table, at + 16, 8)};
}

bool CachedListFile::validSpan(const rt::Json& span, std::uint64_t region) {
  if (!span.is_array() || span.size() != 3) return false;
  for (const auto& part : span) {
    // Negative numbers and floats stop here, so the conversions below are exact.
    if (!part.is_number_unsigned()) return false;
  }
  const auto offset = span[0].get<std::uint64_t>();
  const auto length = span[1].get<std::uint64_t>();
  // Compared by subtraction because offset + length could wrap around. With a region of 100,
  // offset 90 and length 10 pass and length 11 fails; an empty span at offset 100 passes.
  return offset <= region && length <= region - offset;
}

rt::Status CachedListFile::write(const std::filesystem::path& path, const rt::Json& list,
                                 const std::vector<std::string>& deferredKeys) {
  if (!list.is_object()) return rt::Status::Error(kDomain, kNotAList, "a list entry must be a dictionary");
  rt::Json head = rt::Json::object();
  std::string table;
  std::string region;  // each item's values kept apart, then the item
  for (const auto& [key, value] : list.items()) {
    // An "items" that is no array stays in the head like any other key, and the table is then
    // empty.
    if (key != "items" || !value.is_array()) {
      head[key] = value;
      continue;
    }
    // The empty array keeps the key and its place in the head, so an empty list differs from a
    // list without "items".
    head[key] = rt::Json::array();
    table.reserve(value.size() * kTableEntrySize);
    for (const auto& item : value) {
      rt::Json spans = rt::Json::object();
      rt::Json record = rt::Json::array();
      if (!item.is_object()) {
        record.push_back(item);
      } else {
        rt::Json own = rt::Json::object();
        for (const auto& [field, fieldValue] : item.items()) {
          // An item's keys are unique already: appended without a search.
          auto& fields = own.get_ref<rt::Json::object_t&>();
          if (!isDeferred(deferredKeys, field, fieldValue)) {
            fields.emplace_back(field, fieldValue);
            continue;
          }
          // The null holds the field's place among the item's fields.
          fields.emplace_back(field, nullptr);
          // to_cbor appends to the region, so the size before the call is the value's offset.
          const std::size_t offset = region.size();
          rt::Json::to_cbor(fieldValue, region);
          // This view is valid only until the region grows again, which may move its buffer; just
          // numbers taken from it are kept.
          const std::string_view bytes(region.data() + offset, region.size() - offset);
          spans[field] = rt::Json::array({offset, bytes.size(), checksum(bytes)});
        }
        record.push_back(std::move(own));
      }
      record.push_back(std::move(spans));
      // The record follows its own values because it contains their spans. If the first item's
      // values take 300 bytes, they fill 0 to 299 and the table gives the record offset 300.
      const std::size_t offset = region.size();
      rt::Json::to_cbor(record, region);
      const std::string_view bytes(region.data() + offset, region.size() - offset);
      putLE(table, offset, 8);
      putLE(table, bytes.size(), 8);
      putLE(table, checksum(bytes), 8);
    }
  }
  std::string index;
  rt::Json::to_cbor(head, index);
  // Taken before the table is appended: the reader needs it to tell where the CBOR ends and the
  // table begins.
  const std::size_t headLength = index.size();
  index += table;
  std::string file;
  file.reserve(kHeaderSize + index.size() + region.size());
  file.append(kMagic, sizeof kMagic);
  putLE(file, kVersion, 4);
  putLE(file, headLength, 8);
  putLE(file, table.size() / kTableEntrySize, 8);
  // The full length lets the reader notice a cut-off file without reading the region: a head of
  // 10, two table entries (48) and a region of 500 give 40 + 58 + 500 = 598.
  putLE(file, kHeaderSize + index.size() + region.size(), 8);
  // Covers the head and table only. Items and values carry their own checksums, so opening a file
  // does not require reading them.
  putLE(file, checksum(index), 8);
  file += index;
  file += region;
  return rt::Files::writeAtomically(path, file);
}

namespace {

// A file of version 1: the head, every item and the table of values kept
// apart in one CBOR index.
rt::Result<std::shared_ptr<const CachedList>> readFirstForm(const std::filesystem::path& path,
                                                            std::shared_ptr<const rt::ReadOnlyFile> file,
                                                            std::string_view header) {
  const std::uint64_t indexLength = getLE(header, 8, 8);
  const std::uint64_t fileLength = getLE(header, 16, 8);
  if (fileLength != file->size()) {
    return CachedListFile::damaged(path, "is truncated or damaged: its header gives " + std::to_string(fileLength) +
                                             " bytes, the file holds " + std::to_string(file->size()));
  }
  // The subtraction cannot wrap: fileLength equals the real size, and read has already refused
  // files shorter than this header.
  if (indexLength > fileLength - kFirstHeaderSize) {
    return CachedListFile::damaged(path, "is damaged: its index runs past the end");
  }
  auto indexBytes = file->read(kFirstHeaderSize, static_cast<std::size_t>(indexLength));
  if (!indexBytes.ok()) return indexBytes.status();
  if (CachedListFile::checksum(*indexBytes) != getLE(header, 24, 8)) {
    return CachedListFile::damaged(path, "is damaged: its index checksum differs");
  }
  auto decoded = CachedListFile::readCbor(*indexBytes);
  if (!decoded.ok()) return CachedListFile::damaged(path, "is damaged: its index does not read");
  auto index = std::make_shared<const rt::Json>(std::move(decoded).value());
  // A missing part yields a shared null, which the shape checks below refuse. The references point
  // into the object owned by `index` and last as long as it does.
  const auto part = [&index](const char* name) -> const rt::Json& {
    static const rt::Json kNone;
    if (!index->is_object()) return kNone;
    auto found = index->find(name);
    return found == index->end() ? kNone : *found;
  };
  const rt::Json& items = part("items");
  const rt::Json& deferred = part("deferred");
  // The two arrays run in parallel, with entry i of "deferred" describing item i, hence the equal
  // sizes.
  if (!part("head").is_object() || !items.is_array() || !deferred.is_array() || deferred.size() != items.size()) {
    return CachedListFile::damaged(path, "is damaged: its index does not read as a list");
  }
  const std::uint64_t region = fileLength - kFirstHeaderSize - indexLength;
  for (const auto& spans : deferred) {
    if (!spans.is_object()) return CachedListFile::damaged(path, "is damaged: a value kept apart is not described");
    for (const auto& [key, span] : spans.items()) {
      if (!CachedListFile::validSpan(span, region)) {
        return CachedListFile::damaged(path, "is damaged: a value kept apart lies outside the file");
      }
    }
  }
  return CachedList::ofIndex(std::move(index), std::move(file), kFirstHeaderSize + indexLength);
}

}  // namespace

rt::Result<std::shared_ptr<const CachedList>> CachedListFile::read(const std::filesystem::path& path) {
  auto opened = rt::ReadOnlyFile::open(path);
  if (!opened.ok()) return opened.status();
  std::shared_ptr<const rt::ReadOnlyFile> file = std::move(opened).value();
  // Uses `file` by reference, so it must not be called once `file` has been moved into a list.
  const auto truncated = [&] {
    return damaged(path, "is truncated: " + std::to_string(file->size()) + " bytes, shorter than its header");
  };
  // The version is not known yet, so only the shorter header can be demanded; the 40 bytes of the
  // current form are checked further down.
  if (file->size() < kFirstHeaderSize) return truncated();
  auto first = file->read(0, kFirstHeaderSize);
  if (!first.ok()) return first.status();
  if (std::memcmp(first->data(), kMagic, sizeof kMagic) != 0) {
    return rt::Status::Error(kDomain, kNotAList, "model cache list " + path.filename().string() + " is no list file");
  }
  const auto version = getLE(*first, 4, 4);
  if (version == kFirstVersion) return readFirstForm(path, std::move(file), *first);
  if (version != kVersion) {
    return damaged(path, "is of version " + std::to_string(version) + ", which this client does not read");
  }
  if (file->size() < kHeaderSize) return truncated();
  auto header = file->read(0, kHeaderSize);
  if (!header.ok()) return header.status();
  const std::uint64_t headLength = getLE(*header, 8, 8);
  const std::uint64_t count = getLE(*header, 16, 8);
  const std::uint64_t fileLength = getLE(*header, 24, 8);
  if (fileLength != file->size()) {
    return damaged(path, "is truncated or damaged: its header gives " + std::to_string(fileLength) +
                             " bytes, the file holds " + std::to_string(file->size()));
  }
  const std::uint64_t room = fileLength - kHeaderSize;
  // The first test protects the subtraction in the second, and dividing avoids a count whose
  // product with 24 would wrap. With room for 100 bytes and a head of 30, 70 / 24 allows 2 items
  // and a count of 3 is refused.
  if (headLength > room || count > (room - headLength) / kTableEntrySize) {
    return damaged(path, "is damaged: its index runs past the end");
  }
  const std::uint64_t indexLength = headLength + count * kTableEntrySize;
  auto index = file->read(kHeaderSize, static_cast<std::size_t>(indexLength));
  if (!index.ok()) return index.status();
  if (checksum(*index) != getLE(*header, 32, 8)) return damaged(path, "is damaged: its index checksum differs");
  // Cut to the head alone, since readCbor refuses trailing bytes and the table follows.
  auto head = readCbor(std::string_view(*index).substr(0, static_cast<std::size_t>(headLength)));
  if (!head.ok() || !head->is_object()) return damaged(path, "is damaged: its index does not read as a list");
  const std::uint64_t region = room - indexLength;
  std::string table = index->substr(static_cast<std::size_t>(headLength));
  for (std::size_t i = 0; i < count; ++i) {
    const auto entry = tableEntry(table, i);
    // Bounds only: the item's checksum is not compared here, and spans inside its record are still
    // undecoded.
    if (entry[0] > region || entry[1] > region - entry[0]) {
      return damaged(path, "is damaged: an item lies outside the file");
    }
  }
  return CachedList::ofTable(std::make_shared<const rt::Json>(std::move(head).value()), std::move(table),
                             std::move(file), kHeaderSize + indexLength, region);
}
