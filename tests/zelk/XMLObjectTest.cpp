/*
 * Checks how XML documents become one tree of values that is read by dotted paths, and how the
 * values in that tree copy, compare and print. A text is parsed by pugixml, handed to
 * XMLObject::parser, stored under the name of its root element and then read through get() or
 * data(). The documents themselves are kept beside the tree and looked up by root name. Tree and
 * document list are static and shared by all callers, so the tests that count documents or compare
 * all keys need both empty when they start.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "runtime/Platform.h"
#include "zelk/utils/Error.h"
#include "zelk/xml/XMLObject.h"

namespace {

using zelk::XMLObject;
using zelk::XMLRecord;
using zelk::XMLValue;

// A parse failure is reported but does not stop the test, so the caller still gets a document,
// perhaps without a root. Shared ownership matters because XMLObject keeps the same pointer in its
// list.
std::shared_ptr<pugi::xml_document> parse(const std::string& xml) {
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_parse_result result = doc->load_string(xml.c_str());
    EXPECT_TRUE(result) << result.description();
    return doc;
}

const char* CONFIG = R"(<?xml version="1.0" encoding="utf-8"?>
<config>
  <debug>0</debug>
  <info>
    <googleAnalytics><account></account><debugMode>1</debugMode></googleAnalytics>
    <webservice><basepath/><hash/></webservice>
    <width>960</width>
    <height>600</height>
  </info>
  <screens><data package="assets/analytics.pkg"/></screens>
  <popups/>
  <files>
    <data file="data/app.xml"/>
    <data file="data/rocks.xml"/>
  </files>
</config>)";

TEST(XMLObject, CannotBeInstantiated) {
    try {
        XMLObject object;
        // FAIL leaves the test by returning, not by throwing a zelk::Error, so the handler below
        // cannot swallow it.
        FAIL() << "constructed an XMLObject";
    } catch (const zelk::Error& e) {
        EXPECT_EQ(e.code(), 200);
        EXPECT_STREQ(e.what(), "XMLObject não pode ser instanciado");
    }
}

TEST(XMLObject, ReadsValuesByPath) {
    XMLObject::parser(parse(CONFIG));
    EXPECT_EQ(XMLObject::get("config.info.width"), XMLValue(960));
    EXPECT_EQ(XMLObject::get("config.info.height"), XMLValue(600));
    EXPECT_EQ(XMLObject::get("config.info.googleAnalytics.account"), XMLValue(""));
    EXPECT_EQ(XMLObject::get("config.info.googleAnalytics.debugMode"), XMLValue(1));
    EXPECT_EQ(XMLObject::get("config.debug"), XMLValue(0));
    // Elements holding only attributes are empty texts; two of one name leave the last.
    EXPECT_EQ(XMLObject::get("config.screens.data"), XMLValue(""));
    EXPECT_EQ(XMLObject::get("config.popups"), XMLValue(""));
}

TEST(XMLObject, PathsThatLeadNowhereAreAbsent) {
    XMLObject::parser(parse(CONFIG));
    // Absent is not the same as empty: config.popups exists and reads as an empty text. Here
    // config.info.width.value goes one step below the number 960, and the last three paths hold an
    // empty name between, after or before the dots, which matches no key and is not skipped.
    for (const char* path :
         {"", "app", "config.nothing", "config.info.width.value", "config..info", "config.", ".config"}) {
        EXPECT_TRUE(XMLObject::get(path).isAbsent()) << path;
    }
    EXPECT_TRUE(XMLObject::get("config.info").isRecord());
}

TEST(XMLObject, MapsElementsByTheRules) {
    XMLObject::parser(parse(R"(<root>
      <!-- a comment -->
      <?pi data?>
      <plain>  padded text  </plain>
      <cdata><![CDATA[ <font color="#66CC33">Hi</font> ]]></cdata>
      <mixed> a <![CDATA[<b>]]> c </mixed>
      <leafWithAttributes kind="x">5</leafWithAttributes>
      <onlyAttributes kind="x"/>
      <empty></empty>
      <branch id="7" colour="#FFCC00" label="word"><child>1.5</child></branch>
      <branchWithoutAttributes><child>x</child></branchWithoutAttributes>
      <ns:prefixed xmlns:ns="urn:x"><ns:inner>2</ns:inner></ns:prefixed>
      <textBeside>ignored<child>3</child>also ignored</textBeside>
    </root>)"));
    const XMLValue& root = XMLObject::data().get("root");
    EXPECT_EQ(root["plain"], XMLValue("padded text"));
    EXPECT_EQ(root["cdata"], XMLValue("<font color=\"#66CC33\">Hi</font>"));
    // The pieces " a ", "<b>" and " c " are joined and only the outer blanks go. Trimming each
    // piece by itself would give "a<b>c".
    EXPECT_EQ(root["mixed"], XMLValue("a <b> c"));
    // On an element without child elements the attributes are dropped, so the value stays a plain
    // 5 and needs no record around it.
    EXPECT_EQ(root["leafWithAttributes"], XMLValue(5));
    EXPECT_EQ(root["onlyAttributes"], XMLValue(""));
    EXPECT_EQ(root["empty"], XMLValue(""));

    // An element with child elements keeps its attributes, in a record of their own under the key
    // attr. They are converted like element texts: "7" becomes a number and "word" stays a text.
    XMLRecord attributes;
    attributes.set("id", XMLValue(7));
    // A colour text becomes its unsigned value: #FFCC00 is 255 * 65536 + 204 * 256 + 0 = 16763904.
    attributes.set("colour", XMLValue(std::uint32_t{16763904}));
    attributes.set("label", XMLValue("word"));
    XMLRecord branch;
    branch.set("child", XMLValue(1.5));
    branch.set("attr", XMLValue(attributes));
    EXPECT_EQ(root["branch"], XMLValue(branch));

    EXPECT_FALSE(root["branchWithoutAttributes"].record()->has("attr"));
    // Keys are local names, and a namespace declaration is not an attribute.
    EXPECT_EQ(root.at("prefixed.inner"), XMLValue(2));
    EXPECT_FALSE(root["prefixed"].record()->has("attr"));
    // Once an element has child elements, the text around them is lost; neither "ignored" nor
    // "also ignored" gets a key.
    XMLRecord onlyChild;
    onlyChild.set("child", XMLValue(3));
    EXPECT_EQ(root["textBeside"], XMLValue(onlyChild));
    // Comments and processing instructions leave no keys.
    EXPECT_EQ(
        root.record()->keys(),
        (std::vector<std::string>{"plain", "cdata", "mixed", "leafWithAttributes", "onlyAttributes", "empty",
                                  "branch", "branchWithoutAttributes", "prefixed", "textBeside"}));
}

TEST(XMLObject, LaterEqualNamesWinInTheTreeButTheDocumentKeepsAll) {
    XMLObject::parser(parse(R"(<rocks>
      <item><name>Brick</name><luck>0</luck></item>
      <other>x</other>
      <item><name>Sand Stone</name><luck>0.01</luck></item>
    </rocks>)"));
    EXPECT_EQ(XMLObject::get("rocks.item.name"), XMLValue("Sand Stone"));
    EXPECT_EQ(XMLObject::get("rocks.item.luck"), XMLValue(0.01));
    // The replaced key keeps the place of its first occurrence.
    EXPECT_EQ(XMLObject::data().get("rocks").record()->keys(), (std::vector<std::string>{"item", "other"}));

    // The tree has one place for item, so code that needs all the rocks must walk the document,
    // where both items remain in order.
    auto doc = XMLObject::getXMLByName("rocks");
    ASSERT_NE(doc, nullptr);
    std::vector<std::string> names;
    for (pugi::xml_node item : doc->child("rocks").children("item"))
        names.push_back(item.child_value("name"));
    EXPECT_EQ(names, (std::vector<std::string>{"Brick", "Sand Stone"}));
}

TEST(XMLObject, KeepsDocumentsInParseOrder) {
    auto config = parse(CONFIG);
    auto app = parse("<app><shares><hashtags>delvora</hashtags></shares></app>");
    auto firstRocks = parse("<rocks><item><name>A</name></item></rocks>");
    auto secondRocks = parse("<rocks><item><name>B</name></item></rocks>");
    // The list is compared by pointer below, so parser() has to keep the very documents it was
    // given, a second rocks document included.
    for (const auto& doc : {config, app, firstRocks, secondRocks}) XMLObject::parser(doc);

    EXPECT_EQ(XMLObject::FILES(),
              (std::vector<std::shared_ptr<pugi::xml_document>>{config, app, firstRocks, secondRocks}));
    // The tree holds the latest branch of a name, the document lookup the first document.
    EXPECT_EQ(XMLObject::get("rocks.item.name"), XMLValue("B"));
    EXPECT_EQ(XMLObject::getXMLByName("rocks"), firstRocks);
    EXPECT_EQ(XMLObject::getXMLByName("app"), app);
    // An unknown root name gives a null pointer, which callers must check before walking the
    // document.
    EXPECT_EQ(XMLObject::getXMLByName("language"), nullptr);
    EXPECT_EQ(XMLObject::data().keys(), (std::vector<std::string>{"config", "app", "rocks"}));
}

TEST(XMLObject, ParserReturnsTheStoredBranchAndReclaimsMemory) {
    // The counter may already have moved before this test, so only the step of one made by a
    // single parser() call is checked.
    int before = runtime::platform::reclaimCount();
    const XMLValue& branch = XMLObject::parser(parse("<app><a>1</a></app>"));
    EXPECT_EQ(runtime::platform::reclaimCount(), before + 1);
    // Comparing addresses shows that the returned reference is the branch inside the tree and not
    // a copy of it.
    EXPECT_EQ(&branch, &XMLObject::data().get("app"));
    EXPECT_EQ(branch["a"], XMLValue(1));
}

TEST(XMLObject, RootIsARecordOfItsChildrenOnly) {
    // The root's own attributes and text are not kept; a root without children is an empty record.
    XMLObject::parser(parse(R"(<language version="2">text<a>1</a></language>)"));
    XMLObject::parser(parse("<upgrades/>"));
    EXPECT_EQ(XMLObject::data().get("language").record()->keys(), (std::vector<std::string>{"a"}));
    // A childless root differs from a childless element further down: config.popups reads as an
    // empty text, while upgrades is a record without keys.
    ASSERT_TRUE(XMLObject::get("upgrades").isRecord());
    EXPECT_TRUE(XMLObject::get("upgrades").record()->empty());
}

// The device id is a key on the same level as the root names. Parsing a document leaves it in
// place, and a second setDeviceId replaces the first.
TEST(XMLObject, DeviceIdStaysBesideTheBranches) {
    XMLObject::setDeviceId("3f2a");
    XMLObject::parser(parse(CONFIG));
    EXPECT_EQ(XMLObject::get("deviceId"), XMLValue("3f2a"));
    XMLObject::setDeviceId("9b");
    EXPECT_EQ(XMLObject::get("deviceId"), XMLValue("9b"));
    EXPECT_EQ(XMLObject::get("config.info.width"), XMLValue(960));
}

// Wraps one text in the given number of equal elements: nested(2) is "<n><n>v</n></n>".
std::string nested(int levels) {
    std::string xml;
    for (int i = 0; i < levels; ++i) xml += "<n>";
    xml += "v";
    for (int i = 0; i < levels; ++i) xml += "</n>";
    return xml;
}

TEST(XMLObject, RefusesDocumentsNestedTooDeeplyAndKeepsTheTree) {
    // MAX_DEPTH itself is still accepted. The path needs one name per level, and as it starts with
    // the first n the loop adds MAX_DEPTH - 1 more.
    XMLObject::parser(parse(nested(XMLObject::MAX_DEPTH)));
    std::string path = "n";
    for (int i = 1; i < XMLObject::MAX_DEPTH; ++i) path += ".n";
    EXPECT_EQ(XMLObject::get(path), XMLValue("v"));

    XMLObject::setDeviceId("kept");
    try {
        // One level more is refused by parser(), not by pugixml. The checks after it require the
        // refused call to change nothing: one document, the old branch and the device id remain.
        XMLObject::parser(parse(nested(XMLObject::MAX_DEPTH + 1)));
        FAIL() << "took a document nested too deeply";
    } catch (const zelk::Error& e) {
        EXPECT_EQ(e.code(), XMLObject::ERROR_DOCUMENT);
    }
    EXPECT_EQ(XMLObject::FILES().size(), 1u);
    EXPECT_EQ(XMLObject::get(path), XMLValue("v"));
    EXPECT_EQ(XMLObject::get("deviceId"), XMLValue("kept"));
}

TEST(XMLObject, RefusesDocumentsWithoutRoot) {
    // Covers a null pointer and a document without any element; both must throw before anything is
    // stored.
    for (auto doc : {std::shared_ptr<pugi::xml_document>(), std::make_shared<pugi::xml_document>()}) {
        EXPECT_THROW(XMLObject::parser(doc), zelk::Error);
    }
    EXPECT_TRUE(XMLObject::FILES().empty());
    EXPECT_TRUE(XMLObject::data().empty());
}

TEST(XMLObject, ResetEmptiesTreeAndDocuments) {
    XMLObject::parser(parse(CONFIG));
    XMLObject::setDeviceId("x");
    XMLObject::reset();
    EXPECT_TRUE(XMLObject::data().empty());
    EXPECT_TRUE(XMLObject::FILES().empty());
    EXPECT_EQ(XMLObject::getXMLByName("config"), nullptr);
}

TEST(XMLValue, CopiesAreDeep) {
    XMLRecord inner;
    inner.set("value", XMLValue(1));
    XMLRecord outer;
    outer.set("inner", XMLValue(inner));
    XMLValue original(outer);
    XMLValue copy = original;
    // find() gives access to the stored value itself, so this write changes the copy in place. If
    // the two values shared their inner record, the original would read 2 as well.
    copy.record()->find("inner")->record()->set("value", XMLValue(2));
    EXPECT_EQ(original.at("inner.value"), XMLValue(1));
    EXPECT_EQ(copy.at("inner.value"), XMLValue(2));
    // Assigning a value its own child must not read freed memory.
    original = original["inner"];
    EXPECT_EQ(original["value"], XMLValue(1));
    // The source lies inside the record that the target is about to give up, so its content must
    // be taken out before the old record is released.
    copy = std::move(*copy.record()->find("inner"));
    EXPECT_EQ(copy["value"], XMLValue(2));
}

TEST(XMLValue, SetKeepsTheFirstPlaceOfAKey) {
    XMLRecord record;
    record.set("a", XMLValue(1));
    record.set("b", XMLValue(2));
    record.set("a", XMLValue("again"));
    EXPECT_EQ(record.keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(record.get("a"), XMLValue("again"));
    EXPECT_EQ(record.size(), 2u);
}

TEST(XMLValue, NumbersAndTexts) {
    EXPECT_EQ(XMLValue(3).number(), 3.0);
    // 4000000000 is beyond the largest 32-bit int, 2147483647; read as signed it would turn into
    // -294967296.
    EXPECT_EQ(XMLValue(std::uint32_t{4000000000u}).number(), 4000000000.0);
    // number() does not read digits out of a text. Conversion happens while a document is parsed,
    // so a value built from "3" stays a text.
    EXPECT_EQ(XMLValue("3").number(), std::nullopt);
    // A missing maximum reads as 0, no maximum.
    EXPECT_EQ(XMLValue().numberOr(0), 0.0);
    EXPECT_EQ(XMLValue(0.25).toString(), "0.25");
    EXPECT_EQ(XMLValue(true).toString(), "true");
    EXPECT_EQ(XMLValue().toString(), "");
    XMLRecord record;
    record.set("w", XMLValue(960));
    record.set("t", XMLValue("x"));
    EXPECT_EQ(XMLValue(record).toString(), "{w: 960, t: x}");
}

}  // namespace
