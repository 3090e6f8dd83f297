#pragma once

// Root of the client's objects that have a dictionary form: models, reply
// envelopes, plain records and whatever else is put into a model list.
//
// An object that does not write its own dictionary gets the archive form
// {"object": archive text}: the object archived with the keyed archiver under
// its class name. The archive reader re-creates it from that text and the
// "__className" that a caller adds. Objects are plain value holders with no
// thread of their own; nothing here throws, a dictionary that cannot be read
// gives nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/storage/KeyedArchiver.h"
#include "platform/runtime/storage/KeyedUnarchiver.h"

// A field that keeps a dictionary value as it came: unset (nothing) or any JSON
// value, so that a number read where a text is declared stays a number. The
// empty text "" is a value.
using SVField = std::optional<rt::Json>;

class ModelObject : public rt::Codable {
 public:
  std::string className() const override { return "NSObject"; }
  // Objects without coded fields archive as their class alone.
  void encodeWithCoder(rt::KeyedArchiver& coder) const override { (void)coder; }
  void initWithCoder(rt::KeyedUnarchiver& coder) override { (void)coder; }

  // The archive form {"object": text}; classes with a dictionary form of their
  // own replace it.
  virtual rt::Json toDictionary() const;
  // Runs toDictionary on the global queue of default priority and hands the
  // result to the block there. The object is kept alive until then; the caller
  // must not change it meanwhile.
  // No caller: kept because a model may hand its dictionary to a block.
  void toDictionaryWithBlock(std::function<void(rt::Json)> block) const;

  // Reads the archive form back: needs "object" and "__className"; the object
  // decoded for that class, or nothing when a key is missing, the class is
  // unknown or the text does not decode.
  static std::shared_ptr<ModelObject> objectWithArchiveDictionary(const rt::Json& dict);

  // The class's own fields and declared properties, name to a type text. There is
  // no reflection here: each class that wants to be described lists its own.
  virtual rt::Json varList() const { return rt::Json::object(); }
  virtual rt::Json propertyList() const { return rt::Json::object(); }

  // The text form of toDictionary.
  std::string description() const override;

  // Shared reads and writes of the dictionary rules: a field is read only when
  // the dictionary holds its key, and written only when it is set (an unset
  // field removes the key).
  static bool hasValue(const rt::Json& dict, std::string_view key);
  static void readField(const rt::Json& dict, std::string_view key, SVField& field);
  static void writeField(rt::Json& dict, std::string_view key, const SVField& field);
};
