// sortByKey with pinyin initials over 10,000 contacts with Chinese and Latin names.

#include <benchmark/benchmark.h>

#include <random>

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
BENCHMARK(BM_SortByKeyPinyin)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
