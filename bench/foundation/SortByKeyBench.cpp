// sortByKey with pinyin initials over 10,000 and 100,000 contacts with Chinese
// and Latin names, against its floor in the same run: one std::stable_sort of
// the items by section text ("#" last) and order, plus one grouping pass.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/model/SVModels.h"
#include "foundation/pinyin/PinyinInitial.h"
#include "foundation/pinyin/SVURKeyModel.h"
#include "foundation/pinyin/SVURKeyModelDelegate.h"
#include "platform/runtime/text/Utf16.h"

namespace {

// A contact sorted the way the contact lists sort: section = the upper-case
// pinyin initial of the first character ("#" when there is none), order = the
// initials of the whole name.
class Contact : public SVModel, public SVURKeyModelDelegate {
 public:
  explicit Contact(std::string name) : name_(std::move(name)) {
    for (char16_t unit : rt::toUtf16(name_)) {
      char initial = unit < 0x80 ? static_cast<char>(unit) : hanziPinyinInitial(unit);
      if (initial >= 'A' && initial <= 'Z') initial = static_cast<char>(initial - 'A' + 'a');
      spelling_.push_back(initial);
    }
  }
  std::optional<std::string> sortStringOfKey(const std::string&) const override {
    char first = spelling_.empty() ? '#' : spelling_[0];
    if (first < 'a' || first > 'z') return std::string("#");
    return std::string(1, static_cast<char>(first - 'a' + 'A'));
  }
  std::weak_ordering compare(const SVURKeyModelDelegate& other, const std::string&) const override {
    return spelling_ <=> static_cast<const Contact&>(other).spelling_;
  }

 private:
  std::string name_;
  std::string spelling_;
};

std::shared_ptr<SVModels> contacts(int count) {
  const char* surnames[] = {"李", "王", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐", "孙"};
  const char* given[] = {"伟", "芳", "娜", "敏", "静", "磊", "洋", "勇", "艳", "杰", "涛", "明"};
  const char* latin[] = {"Alice", "bob",   "Carol", "dave", "Eve",
                         "Frank", "grace", "Zoe",   "123",  "_x"};
  std::mt19937 random(7);
  auto list = SVModels::create();
  for (int i = 0; i < count; ++i) {
    std::string name;
    if (random() % 4 == 0) {
      name = std::string(latin[random() % 10]) + std::to_string(i);
    } else {
      name = std::string(surnames[random() % 12]) + given[random() % 12] + given[random() % 12];
    }
    list->addObject(std::make_shared<Contact>(name));
  }
  return list;
}

void BM_SortByKeyPinyin(benchmark::State& state) {
  auto list = contacts(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto sections = list->sortByKey("userName");
    benchmark::DoNotOptimize(sections);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortByKeyPinyin)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The floor: the same section texts and comparisons, sorted in one
// std::stable_sort and cut into sections of shared pointers in one pass.
void BM_SortByKeyFloorStableSortAndGroup(benchmark::State& state) {
  auto list = contacts(static_cast<int>(state.range(0)));
  struct Entry {
    std::string text;
    const Contact* contact;
    const std::shared_ptr<ModelObject>* item;
  };
  for (auto _ : state) {
    std::vector<Entry> entries;
    entries.reserve(list->count());
    for (const auto& item : list->items()) {
      const auto* contact = static_cast<const Contact*>(item.get());
      entries.push_back(Entry{*contact->sortStringOfKey("userName"), contact, &item});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      const bool hashA = a.text == "#";
      const bool hashB = b.text == "#";
      if (hashA != hashB) return hashB;
      if (a.text != b.text) return a.text < b.text;
      return a.contact->compare(*b.contact, "userName") < 0;
    });
    std::vector<std::pair<std::string, std::vector<std::shared_ptr<ModelObject>>>> sections;
    for (const Entry& entry : entries) {
      if (sections.empty() || sections.back().first != entry.text) sections.push_back({entry.text, {}});
      sections.back().second.push_back(*entry.item);
    }
    benchmark::DoNotOptimize(sections);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortByKeyFloorStableSortAndGroup)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
