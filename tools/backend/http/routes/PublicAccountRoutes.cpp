/*
 * Answers posted XML messages and menu events the way a public account would. Two HTTP services
 * share one log, one fault plan and one answer(), which a flag tells whether the post is a menu
 * event. answer() checks the query, parses the body into a map of fields, then lets a set fault
 * win over a fixed reply, and a fixed reply over one built from the posted fields. Tests change
 * the fault and the reply while the servers run, so both sit behind the mutex.
 */
#include "tools/backend/http/routes/PublicAccountRoutes.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <chrono>
#include <map>

#include "platform/runtime/dispatch/Clock.h"

namespace backend {
namespace {

constexpr const char* kXmlType = "text/xml; charset=utf-8";

const xmlChar* xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// The texts of the root's child elements, by name (the first of each name).
std::optional<std::map<std::string, std::string>> fieldsOf(const std::string& body) {
  // The options keep the parser off the network and stop it from printing errors. A body that does
  // not parse gives a null document and so nullopt.
  Doc doc(xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, "UTF-8",
                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (!root) return std::nullopt;
  std::map<std::string, std::string> fields;
  for (const xmlNode* child = root->children; child; child = child->next) {
    // Whitespace between elements is a text node of its own and must not become a field.
    if (child->type != XML_ELEMENT_NODE) continue;
    xmlChar* text = xmlNodeGetContent(child);
    // emplace leaves an existing name alone, which is what keeps the first of each. The text is
    // libxml2's allocation, copied here and then released with xmlFree.
    fields.emplace(reinterpret_cast<const char*>(child->name), text ? reinterpret_cast<const char*>(text) : "");
    xmlFree(text);
  }
  return fields;
}

void addText(xmlNode* parent, const char* name, const std::string& text) {
  // xmlNewTextChild escapes "&" and "<", which xmlNewChild does not, so echoed user text cannot
  // break the document.
  xmlNewTextChild(parent, nullptr, xml(name), xml(text.c_str()));
}

std::string serialised(xmlDoc* doc) {
  xmlChar* bytes = nullptr;
  int size = 0;
  // Format 0 adds no indentation. libxml2 allocates the buffer, so it is copied out and freed
  // here.
  xmlDocDumpFormatMemoryEnc(doc, &bytes, &size, "utf-8", 0);
  std::string out = bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size)) : "";
  xmlFree(bytes);
  return out;
}

// The account's reply: addressed back to the sender, from the account.
std::string replyDocument(const std::map<std::string, std::string>& posted, bool menuEvent) {
  Doc doc(xmlNewDoc(xml("1.0")));
  xmlNode* root = xmlNewDocNode(doc.get(), nullptr, xml("xml"), nullptr);
  xmlDocSetRootElement(doc.get(), root);
  // A field the post lacks reads as "", so a reply can still be built.
  auto field = [&](const char* name) {
    auto it = posted.find(name);
    return it == posted.end() ? std::string() : it->second;
  };
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
      rt::Clock::shared().wallNow().time_since_epoch());
  addText(root, "ToUserName", field("FromUserName"));
  addText(root, "FromUserName", field("ToUserName"));
  addText(root, "CreateTime", std::to_string(now.count()));
  if (menuEvent) {
    addText(root, "MsgType", "news");
    xmlNode* articles = xmlNewChild(root, nullptr, xml("Articles"), nullptr);
    for (int i = 1; i <= 2; ++i) {
      xmlNode* item = xmlNewChild(articles, nullptr, xml("item"), nullptr);
      const std::string n = std::to_string(i);
      // An EventKey of "news" gives the titles "news 1" and "news 2".
      addText(item, "Title", field("EventKey") + " " + n);
      addText(item, "Description", "article " + n);
      addText(item, "PicUrl", "http://pictures/" + n + ".jpg");
      addText(item, "Url", "http://articles/" + n);
    }
  } else {
    addText(root, "MsgType", "text");
    addText(root, "Content", "收到：" + field("Content"));
  }
  return serialised(doc.get());
}

}  // namespace

PublicAccountRoutes::PublicAccountRoutes()
    : log_(std::make_shared<HttpRequestLog>()), faults_(std::make_shared<HttpFaults>()) {}

PublicAccountRoutes::~PublicAccountRoutes() { stop(); }

rt::Result<std::shared_ptr<PublicAccountRoutes>> PublicAccountRoutes::start(const std::string& host) {
  // libxml2 wants its set-up done before several threads parse, and the handlers run on server
  // threads.
  xmlInitParser();
  auto routes = std::make_shared<PublicAccountRoutes>();
  routes->host_ = host;
  routes->messages_ = std::make_unique<HttpService>("public-account messages", routes->log_, routes->faults_);
  routes->menu_ = std::make_unique<HttpService>("public-account menu", routes->log_, routes->faults_);
  // The routes hold the object weakly: the servers stop before it goes.
  std::weak_ptr<PublicAccountRoutes> weak = routes;
  // The outer call fixes which endpoint the handler serves, the inner one runs per request. A
  // strong pointer would close a cycle, since the object owns the services that keep the handlers.
  auto handler = [weak](bool menuEvent) {
    return [weak, menuEvent](const HttpCall& call) {
      auto self = weak.lock();
      return self ? self->answer(call, menuEvent) : HttpReply::empty(503);
    };
  };
  routes->messages_->route("POST", kMessagePath, handler(false));
  routes->menu_->route("POST", "^/v2/mpserver/([^/]+)/([^/]+)$", handler(true));
  // If either start fails, `routes` is the last owner, so returning runs the destructor, which
  // stops a service already started.
  if (auto s = routes->messages_->start(host); !s.ok()) return s;
  if (auto s = routes->menu_->start(host); !s.ok()) return s;
  return routes;
}

void PublicAccountRoutes::stop() {
  // Both are null until start() fills them, and the destructor comes through here as well.
  if (messages_) messages_->stop();
  if (menu_) menu_->stop();
}

void PublicAccountRoutes::setFault(Fault fault) {
  std::lock_guard lock(mutex_);
  fault_ = fault;
}

void PublicAccountRoutes::setReply(std::optional<std::string> xml) {
  std::lock_guard lock(mutex_);
  reply_ = std::move(xml);
}

HttpReply PublicAccountRoutes::answer(const HttpCall& call, bool menuEvent) {
  for (const char* key : {"client_id", "openid", "access_token"}) {
    if (!call.queryValue(key)) return HttpReply::bytes(std::string("missing ") + key, "text/plain", 400);
  }
  const auto type = call.queryValue("SVMessageTpye");
  // An absent value equals neither string, so it is refused too.
  if (type != "1004" && type != "1005") return HttpReply::bytes("SVMessageTpye must be 1004 or 1005", "text/plain", 400);
  const auto posted = fieldsOf(call.body);
  if (!posted) return HttpReply::bytes("the body is not XML", "text/plain", 400);

  Fault fault;
  std::optional<std::string> reply;
  {
    // Both are copied together, so the rest of the answer works without the lock on one consistent
    // pair.
    std::lock_guard lock(mutex_);
    fault = fault_;
    reply = reply_;
  }
  // Faults come after the checks: a bad request gets its 400 even while a fault is set.
  switch (fault) {
    case Fault::Status500:
      return HttpReply::bytes("Internal Server Error", "text/plain", 500);
    case Fault::EmptyBody:
      return HttpReply::bytes("", kXmlType);
    case Fault::MalformedXml: {
      const std::string whole = replyDocument(*posted, menuEvent);
      // Half the document has lost the root's closing tag, so it cannot parse.
      return HttpReply::bytes(whole.substr(0, whole.size() / 2), kXmlType);
    }
    case Fault::None:
      break;
  }
  if (reply) return HttpReply::bytes(*reply, kXmlType);
  auto msgType = posted->find("MsgType");
  const bool answersText = msgType != posted->end() && msgType->second == "text";
  // Only a message of another type, or of none, ends here. A fixed reply has already been sent for
  // those.
  if (!menuEvent && !answersText) return HttpReply::bytes("", kXmlType);
  return HttpReply::bytes(replyDocument(*posted, menuEvent), kXmlType);
}

}  // namespace backend
