/*
 * Turns chat models into the XML the public-account service takes, and its answers back into
 * models. Outgoing, a common head and then the fields of the content type are appended through
 * Writer to one libxml2 tree, which is dumped to bytes and freed. Incoming, BoundedXml parses the
 * bytes and the root's children are walked more than once: first to choose the model class, then
 * to fill it. ReplyTexts remembers the first text past a bound, so reply() checks for it after
 * whole passes rather than after each read.
 */
#include "im/module/message/PublicAccountXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "foundation/helpers/BoundedXml.h"
#include "im/message/ChatContentKinds.h"
#include "im/module/message/PublicAccountEndpoints.h"
#include "platform/runtime/log/Log.h"

namespace {

// Freeing the document frees the nodes linked into it, so the root and its children need no owner
// of their own.
struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// libxml2 takes UTF-8 as unsigned char. The cast copies nothing, so the result lives only as long
// as the text passed in.
const xmlChar* xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
const xmlChar* xml(const std::string& text) { return xml(text.c_str()); }

void initOnce() {
  // call_once makes threads that arrive together wait until the parser set-up has finished.
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

rt::Status xmlFailure(PublicAccountXml::Code code, std::string message) {
  return rt::Status::Error(std::string(PublicAccountXml::kDomain), code, std::move(message));
}

// Appends the children of the outgoing document in order.
class Writer {
 public:
  explicit Writer(xmlNode* root) : root_(root) {}
  Writer& add(const char* name, const std::string& text) {
    // xmlNewChild would read an "&" in the text as the start of an entity reference, so a label
    // such as "A&B" has to go through this call.
    xmlNewTextChild(root_, nullptr, xml(name), xml(text));  // escapes the text
    return *this;
  }

 private:
  xmlNode* root_;
};

std::string wholeSeconds(double seconds) {
  std::string text = fmt::format("{:.6f}", seconds);
  return text.size() > 7 ? text.substr(0, text.size() - 7) : std::string();
}

std::string sixDecimals(double value) { return fmt::format("{:.6f}", value); }

// Adds nothing when the kind is unknown, has no public-account type, or the model is not of the
// class its shape calls for; the document then ends after the common head.
void writeContent(Writer& w, const SVChatMessaegModel& model) {
  const ChatContentKind* kind = ChatContentKinds::of(model.contextType);
  if (!kind || !kind->publicAccountType) return;
  const char* msgType = kind->publicAccountType;
  switch (kind->shape) {
    case ChatContentShape::kText:
      if (auto* text = dynamic_cast<const SVTextChatMessaegModel*>(&model)) {
        w.add("MsgType", msgType).add("Content", text->content).add("Random", std::to_string(model.uniqueID));
      }
      return;
    case ChatContentShape::kMedia:
      if (auto* media = dynamic_cast<const SVMediaChatMessageModel*>(&model)) {
        // The key "12|a.mp3" yields the address for "a.mp3"; a key without a bar passes an empty
        // name.
        const std::string address = PublicAccountEndpoints::fileAddress(PublicAccountXml::fileName(media->mediaURL));
        const std::string duration = std::to_string(media->mediaDuration);
        w.add("MsgType", msgType);
        // The media kinds share a shape and a model class, so the type decides the element names;
        // what is neither picture nor voice takes the video form.
        if (kind->type == ChatContentKinds::kImage) {
          w.add("PicUrl", address).add("MediaId", address);
        } else if (kind->type == ChatContentKinds::kAudio) {
          w.add("Format", "mp3").add("MediaId", address).add("Duration", duration);
        } else {
          w.add("ThumbMediaId", address).add("MediaId", address).add("Duration", duration);
        }
      }
      return;
    case ChatContentShape::kLocation:
      if (auto* location = dynamic_cast<const SVLocationChatMessageModel*>(&model)) {
        w.add("MsgType", msgType)
            .add("Location_X", sixDecimals(location->latitude))
            .add("Location_Y", sixDecimals(location->longitude))
            .add("Scale", std::to_string(location->scale))
            .add("Label", location->label);
      }
      return;
    case ChatContentShape::kLink:
      if (auto* link = dynamic_cast<const SVLinkInfoChatMessageModel*>(&model)) {
        w.add("MsgType", msgType)
            .add("Title", link->linkInfoTitle)
            .add("Description", link->linkInofDescription)
            .add("Url", link->linkURL);
      }
      return;
    case ChatContentShape::kEvent:
      if (auto* event = dynamic_cast<const SVEventChatMessageModel*>(&model)) {
        w.add("MsgType", msgType).add("Event", "CLICK").add("EventKey", event->eventKey);
      }
      return;
    case ChatContentShape::kCard:
      if (auto* card = dynamic_cast<const SVCardChatMessageModel*>(&model)) {
        w.add("MsgType", msgType)
            .add("UserId", std::to_string(card->cardUserID))
            .add("UserName", card->cardUserName)
            .add("Avatar", card->avatar)
            .add("CardType", std::to_string(card->cardType));
      }
      return;
    // These shapes add nothing to the head. As the switch has no default label, a compiler that
    // checks enum switches can report a shape added later.
    case ChatContentShape::kArticles:
    case ChatContentShape::kMusic:
    case ChatContentShape::kWorkNotice:
      return;
  }
}

bool named(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, xml(name)) == 0;
}


// Blanks between tags are text nodes in the tree and are skipped here. The pointers belong to the
// document and must not outlive it.
std::vector<const xmlNode*> elements(const xmlNode* parent) {
  std::vector<const xmlNode*> children;
  for (const xmlNode* child = parent->children; child; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) children.push_back(child);
  }
  return children;
}

// The match is exact and case-sensitive. Null lets reply() keep a model chosen earlier.
std::shared_ptr<SVChatMessaegModel> modelForMsgType(const std::string& type) {
  if (type == "text") return SVTextChatMessaegModel::create();
  if (type == "image") return SVMediaChatMessageModel::create(1);
  if (type == "news") return SVArticlesChatMessageModel::create(5);
  return nullptr;
}

// The texts of a reply, each within the document's bounds. The first text
// past a bound is kept in failure() and every later read answers "".
class ReplyTexts {
 public:
  explicit ReplyTexts(BoundedXml& document) : document_(document) {}
  std::string of(const xmlNode* node) {
    if (!failure_.ok()) return std::string();
    auto text = document_.text(node);
    if (text.ok()) return std::move(text.value());
    failure_ = text.status();
    return std::string();
  }
  // Has to be checked before the texts are used, because "" also stands for an empty element.
  const rt::Status& failure() const { return failure_; }

 private:
  BoundedXml& document_;
  rt::Status failure_;
};

// A repeated field keeps its last text, and a missing one keeps the member's initial value.
SVArticle articleOf(const xmlNode* item, ReplyTexts& texts) {
  SVArticle article;
  for (const xmlNode* field : elements(item)) {
    if (named(field, "Title")) article.title = texts.of(field);
    if (named(field, "Description")) article.description = texts.of(field);
    if (named(field, "PicUrl")) article.pictureURL = texts.of(field);
    if (named(field, "Url")) article.contentURL = texts.of(field);
  }
  return article;
}

}  // namespace

std::string PublicAccountXml::fileName(const std::string& mediaURL) {
  // Later bars stay in the name: "a|b|c" gives "b|c".
  const auto bar = mediaURL.find('|');
  return bar == std::string::npos ? std::string() : mediaURL.substr(bar + 1);
}

// " -42abc" gives -42, while "abc" or a lone sign gives 0. The casts to unsigned char keep bytes
// above 127 from reaching the ctype functions as negative numbers, which is undefined.
int64_t PublicAccountXml::leadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    if (value > (INT64_MAX - 9) / 10) break;  // saturate rather than overflow
    value = value * 10 + (text[i] - '0');
  }
  // value never exceeds INT64_MAX, so the negation cannot overflow.
  return negative ? -value : value;
}

rt::Result<std::string> PublicAccountXml::document(const SVChatMessaegModel& model) {
  initOnce();
  Doc doc(xmlNewDoc(xml("1.0")));
  xmlNode* root = xmlNewDocNode(doc.get(), nullptr, xml("xml"), nullptr);
  xmlDocSetRootElement(doc.get(), root);
  Writer w(root);
  w.add("ToUserName", std::to_string(model.toUserID()))
      .add("FromUserName", std::to_string(model.fromUserID))
      .add("CreateTime", wholeSeconds(model.createTime()))
      .add("MsgId", "0")
      .add("Random", std::to_string(model.uniqueID));
  writeContent(w, model);

  xmlChar* bytes = nullptr;
  int size = 0;
  // The 0 turns indentation off, so no blanks are put between elements. On failure the buffer
  // stays null; otherwise libxml2 allocated it, and it goes back through xmlFree after the copy.
  xmlDocDumpFormatMemoryEnc(doc.get(), &bytes, &size, "utf-8", 0);
  if (!bytes) return xmlFailure(kWriteFailed, "the XML document could not be written");
  std::string out(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
  xmlFree(bytes);
  return out;
}

rt::Result<std::shared_ptr<SVChatMessaegModel>> PublicAccountXml::reply(std::string_view bytes) {
  initOnce();
  auto document = BoundedXml::parse(bytes);
  if (!document.ok()) {
    if (document.status().code() == BoundedXml::kDocumentTooLarge) {
      return xmlFailure(kTooLarge, "the reply is refused: " + document.status().message());
    }
    return xmlFailure(kNotXml, "the reply is not an XML document: " + document.status().message());
  }
  ReplyTexts texts(*document);
  auto textOf = [&texts](const xmlNode* node) { return texts.of(node); };
  auto bounded = [&texts]() -> rt::Status {
    if (texts.failure().ok()) return rt::Status::OK();
    return xmlFailure(kTooLarge, "the reply is refused: " + texts.failure().message());
  };

  const auto children = elements(document->root());
  std::shared_ptr<SVChatMessaegModel> model;
  for (const xmlNode* child : children) {
    // Texts count against the document's bounds: read them for the log only when it keeps them.
    if (rt::Log::enabled(rt::Log::Level::Debug)) {
      rt::Log::debug("name:{},Value:{}", reinterpret_cast<const char*>(child->name), textOf(child));
    }
    if (!named(child, "MsgType")) continue;
    // A later recognised type replaces an earlier one and an unrecognised one changes nothing:
    // "image" followed by "voice" stays a picture.
    if (auto chosen = modelForMsgType(textOf(child))) model = std::move(chosen);
  }
  // Comes before the null check: a MsgType past the bounds reads as "" and would otherwise look
  // like a reply without a known type.
  if (auto status = bounded(); !status.ok()) return status;
  if (!model) return std::shared_ptr<SVChatMessaegModel>();
  model->groupID = 0;
  model->groupType = 0;

  // Read ahead of the main walk because Content may follow MsgType in the document, and the text
  // is set when MsgType is met. The first Content counts.
  std::string content;
  for (const xmlNode* child : children) {
    if (named(child, "Content")) {
      content = textOf(child);
      break;
    }
  }
  auto* text = dynamic_cast<SVTextChatMessaegModel*>(model.get());
  auto* media = dynamic_cast<SVMediaChatMessageModel*>(model.get());
  std::vector<SVArticle> articles;
  for (const xmlNode* child : children) {
    if (named(child, "FromUserName")) {
      model->fromUserID = static_cast<int32_t>(leadingInteger(textOf(child)));
    } else if (named(child, "ToUserName")) {
      model->setToUserID(static_cast<int32_t>(leadingInteger(textOf(child))));
    } else if (named(child, "CreateTime")) {
      model->setCreateTime(static_cast<double>(leadingInteger(textOf(child))));
    } else if (named(child, "MsgType")) {
      if (text && textOf(child) == "text") text->content = content;
    } else if (named(child, "Image")) {
      if (!media) continue;
      for (const xmlNode* id : elements(child)) {
        if (!named(id, "MediaId")) continue;
        // With several MediaId elements the last one wins.
        media->mediaURL = textOf(id);
        media->thumbMediaURL = media->mediaURL;
      }
    } else if (named(child, "Articles")) {
      // Items of several Articles elements gather in one list, which is used only if the model is
      // of the articles class.
      for (const xmlNode* item : elements(child)) {
        if (named(item, "item")) articles.push_back(articleOf(item, texts));
      }
    }
  }
  // A text refused during the walk has left "" in the model, so the half-filled model is given up
  // for an error.
  if (auto status = bounded(); !status.ok()) return status;
  if (auto* list = dynamic_cast<SVArticlesChatMessageModel*>(model.get())) list->articles = std::move(articles);
  return model;
}
