/*
 * Exercises the limits BoundedXml puts on entity expansion, text length and document size. A
 * document is parsed first and its element texts are read afterwards, so a limit may show up at
 * either stage, and both stages report through the same status domain. The entity budget belongs
 * to the parsed document and is used up by successive reads, so the number of text calls matters.
 */
#include "foundation/helpers/BoundedXml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/HostileXml.h"

namespace {

using testing_support::nestedEntityDocument;
using testing_support::wideEntityDocument;

// Looks at direct children and returns the first element of that name, or null when there is none;
// parent itself must not be null.
const xmlNode* child(const xmlNode* parent, const std::string& name) {
  for (const xmlNode* node = parent->children; node; node = node->next) {
    if (node->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(node->name)) return node;
  }
  return nullptr;
}

TEST(BoundedXmlTest, TextsReadAsTheTreeHasThemWithEntitiesInPlace) {
  // In A the comment adds nothing, while the CDATA content and the text inside i are kept. In B
  // the markup inside the entity gives up its text but not its tags.
  auto document = BoundedXml::parse(
      "<?xml version=\"1.0\"?>\n<!DOCTYPE xml [<!ENTITY school \"莱帕 &amp; <b>中学</b>\">]>\n"
      "<xml><A>a&lt;b &#x4E2D; <![CDATA[<raw>]]><!-- no --><i>in</i></A><B>&school;!</B></xml>");
  ASSERT_TRUE(document.ok()) << document.status().toString();
  auto a = document->text(child(document->root(), "A"));
  auto b = document->text(child(document->root(), "B"));
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(*a, "a<b 中 <raw>in");
  EXPECT_EQ(*b, "莱帕 & 中学!");
}

TEST(BoundedXmlTest, HostileDocumentsFailWithTheirOwnReason) {
  // Twenty references to a 16 KB entity expand to 320 KB, past the 256 KB entity budget, though no
  // single element holds more than 16 KB.
  std::string manyChildren = "<!DOCTYPE xml [<!ENTITY a \"" + std::string(16 * 1024, 'x') + "\">]><xml>";
  for (int i = 0; i < 20; ++i) manyChildren += "<C>&a;</C>";
  manyChildren += "</xml>";
  struct Case {
    const char* name;
    std::string bytes;
    BoundedXml::Code code;
  };
  const std::vector<Case> cases = {
      {"one entity, 80 KB of references", wideEntityDocument(80 * 1024, "xml", "C"), BoundedXml::kTextTooLarge},
      {"one entity, 200 KB of references", wideEntityDocument(200 * 1024, "xml", "C"), BoundedXml::kTextTooLarge},
      {"an entity in many elements", manyChildren, BoundedXml::kEntitiesTooLarge},
      {"nested entities", nestedEntityDocument("xml", "C"), BoundedXml::kNotXml},
      {"an entity of itself", "<!DOCTYPE xml [<!ENTITY a \"&a;\">]><xml><C>&a;</C></xml>", BoundedXml::kNotXml},
      {"a long plain text", "<xml><C>" + std::string(BoundedXml::kMaxTextBytes + 1, 'y') + "</C></xml>",
       BoundedXml::kTextTooLarge},
      {"a document past its size", "<xml><C>" + std::string(BoundedXml::kMaxDocumentBytes, 'y') + "</C></xml>",
       BoundedXml::kDocumentTooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Status failure;
    auto document = BoundedXml::parse(c.bytes);
    if (!document.ok()) {
      failure = document.status();
    } else {
      // Some documents parse and fail later, when a text is read, so the children are read until
      // the first failure.
      for (const xmlNode* node = document->root()->children; node && failure.ok(); node = node->next) {
        auto text = document->text(node);
        if (!text.ok()) failure = text.status();
      }
    }
    EXPECT_EQ(failure.domain(), BoundedXml::kDomain);
    EXPECT_EQ(failure.code(), c.code) << failure.toString();
    EXPECT_FALSE(failure.message().empty());
  }
}

TEST(BoundedXmlTest, TextsJustWithinTheBoundsAreRead) {
  // 64 references to a 4 KB entity: the whole entity budget, in one element.
  std::string doc = "<!DOCTYPE xml [<!ENTITY a \"" + std::string(4 * 1024, 'x') + "\">]><xml><C>";
  for (int i = 0; i < 64; ++i) doc += "&a;";
  doc += "</C></xml>";
  auto document = BoundedXml::parse(doc);
  ASSERT_TRUE(document.ok());
  auto text = document->text(child(document->root(), "C"));
  ASSERT_TRUE(text.ok()) << text.status().toString();
  EXPECT_EQ(text->size(), BoundedXml::kMaxEntityTextBytes);
  EXPECT_FALSE(document->text(child(document->root(), "C")).ok()) << "the budget is the document's, not the read's";
}

}  // namespace
