/*
 * Archives the list of articles under one key and compares and prints it element by element,
 * leaving the work on each article to SVArticleModel.
 */
#include "chat/store/content/SVChatArticlesModel.h"

#include <fmt/format.h>

void SVChatArticlesModel::encodeWithCoder(rt::KeyedArchiver& coder) const {
  coder.encodeObjects("arrArticlesArray", arrArticlesArray);
}

void SVChatArticlesModel::initWithCoder(rt::KeyedUnarchiver& coder) {
  arrArticlesArray = coder.decodeObjectsOfClass<SVArticleModel>("arrArticlesArray");
}

bool SVChatArticlesModel::operator==(const SVChatArticlesModel& other) const {
  if (arrArticlesArray.size() != other.arrArticlesArray.size()) return false;
  for (std::size_t i = 0; i < arrArticlesArray.size(); ++i) {
    // Once both slots are known to be equally null or set, the next line can dereference both and
    // compare contents rather than pointers.
    if (!arrArticlesArray[i] != !other.arrArticlesArray[i]) return false;
    if (arrArticlesArray[i] && !(*arrArticlesArray[i] == *other.arrArticlesArray[i])) return false;
  }
  return true;
}

std::string SVChatArticlesModel::description() const {
  std::string text = "(";
  for (const auto& article : arrArticlesArray)
    text += (article ? article->description() : "") + ",";
  // Drops the last comma; the size check keeps the opening bracket, so an empty list gives "()".
  if (text.size() > 1) text.pop_back();
  return text + ")";
}
