#pragma once

// ListedFriends: people of a list as the contacts tab's rows show them, read
// without the rest of their records: each one's id, display name (userName,
// else realName, else "") and avatar text ("" when none). The texts of all
// rows share one buffer, so 10,000 people take a few hundred kilobytes in a
// handful of allocations. Plain value; one thread at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace relations {

class ListedFriends {
 public:
  // Views into the list, valid while it lives unchanged.
  struct Row {
    std::string_view userId;
    std::string_view name;
    std::string_view avatar;
  };

  void reserve(std::size_t rows, std::size_t textBytes) {
    entries_.reserve(rows);
    text_.reserve(textBytes);
  }
  void add(std::string_view userId, std::string_view name, std::string_view avatar) {
    entries_.push_back(Entry{text_.size(), static_cast<std::uint32_t>(userId.size()),
                             static_cast<std::uint32_t>(name.size()), static_cast<std::uint32_t>(avatar.size())});
    text_.append(userId).append(name).append(avatar);
  }
  void add(const Row& row) { add(row.userId, row.name, row.avatar); }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::size_t textBytes() const { return text_.size(); }
  Row operator[](std::size_t index) const {
    const Entry& entry = entries_[index];
    const std::string_view text(text_);
    return Row{text.substr(entry.offset, entry.idLength), text.substr(entry.offset + entry.idLength, entry.nameLength),
               text.substr(entry.offset + entry.idLength + entry.nameLength, entry.avatarLength)};
  }

 private:
  struct Entry {
    std::size_t offset;
    std::uint32_t idLength;
    std::uint32_t nameLength;
    std::uint32_t avatarLength;
  };
  std::vector<Entry> entries_;
  std::string text_;
};

}  // namespace relations
