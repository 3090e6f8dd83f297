/*
 * Maps a blog entry between JSON and its fields through a single key table used in both
 * directions, so a new field needs one entry there to be both read and cached.
 */
#include "me/space/SVUserBlog.h"

#include "foundation/model/SVFieldTable.h"

namespace {

const SVFieldTable<SVUserBlog, 7> kBlogKeys{{
    {"commentCount", &SVUserBlog::commentCount},
    {"readCount", &SVUserBlog::readCount},
    {"title", &SVUserBlog::title},
    {"intro", &SVUserBlog::intro},
    {"publishTime", &SVUserBlog::publishTime},
    {"blogId", &SVUserBlog::blogId},
    {"content", &SVUserBlog::content},
}};

}  // namespace

void SVUserBlog::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  svReadOwnKeys(*this, dict, kBlogKeys);
}

rt::Json SVUserBlog::toDictionary() const { return svDictionaryWithBase<SVModel>(*this, kBlogKeys); }
