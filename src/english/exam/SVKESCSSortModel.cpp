/*
 * Carries a question group into and out of a keyed archive. For saving, fromGroup copies the group
 * and encodeWithCoder writes its fields; for reading, initWithCoder fills a model and toGroup
 * copies it back. A new field has to be added to all four, or it is lost on the way.
 */
#include "english/exam/SVKESCSSortModel.h"

#include "platform/runtime/storage/KeyedArchiver.h"
#include "platform/runtime/storage/KeyedUnarchiver.h"

void SVKESCSSortModel::registerClass() {
  auto& registry = rt::ClassRegistry::shared();
  // The check keeps a repeated call from registering the class twice.
  if (!registry.isRegistered(kClassName)) registry.registerClass<SVKESCSSortModel>(kClassName);
}

std::shared_ptr<SVKESCSSortModel> SVKESCSSortModel::fromGroup(const ListeningQuestionGroup& group) {
  auto model = std::make_shared<SVKESCSSortModel>();
  model->types = group.types;
  model->questionArray = group.questionArray;
  model->topic = group.topic;
  model->content = group.content;
  model->attachment = group.attachment;
  model->scene = group.scene;
  model->kind = group.kind;
  model->picture = group.picture;
  return model;
}

ListeningQuestionGroup SVKESCSSortModel::toGroup() const {
  ListeningQuestionGroup group;
  group.types = types;
  // The field is public and may hold something other than an array, so the group gets an empty one
  // in that case.
  group.questionArray = questionArray.is_array() ? questionArray : rt::Json::array();
  group.topic = topic;
  group.content = content;
  group.attachment = attachment;
  group.scene = scene;
  group.kind = kind;
  group.picture = picture;
  return group;
}

void SVKESCSSortModel::encodeWithCoder(rt::KeyedArchiver& coder) const {
  coder.encodeInt("types", types);
  coder.encodeJson("questionArray", questionArray);
  coder.encodeString("topic", topic);
  coder.encodeString("content", content);
  coder.encodeString("attachment", attachment);
  coder.encodeString("scene", scene);
  coder.encodeInt("kind", kind);
  // The key is left out for an empty picture, so an archive may lack it.
  if (!picture.empty()) coder.encodeData("picture", picture);
}

// The keys and their types have to match encodeWithCoder, since archives already on the device are
// read by them.
void SVKESCSSortModel::initWithCoder(rt::KeyedUnarchiver& coder) {
  types = static_cast<int>(coder.decodeInt("types"));
  questionArray = coder.decodeJson("questionArray");
  // Replaces whatever isn't an array, so code that walks the questions can rely on the type.
  if (!questionArray.is_array()) questionArray = rt::Json::array();
  topic = coder.decodeString("topic");
  content = coder.decodeString("content");
  attachment = coder.decodeString("attachment");
  scene = coder.decodeString("scene");
  kind = static_cast<int>(coder.decodeInt("kind"));
  picture = coder.decodeData("picture");
}
