#include "zor/xml/arrayreader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/raised.h"
#include "support/timebound.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/array/arrayidindex.h"
#include "zor/base/log/loghistory.h"
#include "zor/base/records.h"
#include "zor/base/storage/numbertable.h"
#include "zor/base/storage/storedobjectfakes.h"
#include "zor/base/value/valueenum.h"
#include "zor/base/value/valuetypefactory.h"
#include "zor/stringconverter.h"
#include "zor/xml/records.h"
#include "xmltest.h"

namespace zor::xml {
namespace {

using base::Array;
using base::SmartPointer;
using base::ValueEnum;
using test::streamOf;
using zor::test::raised;

// The body of a document: data with the given versions around the given arrays. The default versions
// are current data, which a read converts nothing of.
std::string document(const std::string& arrays, const std::string& versions = "ver=\"1.3.0.10\" scd=\"1.4.1.53\"") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data " + versions + " root=\"1\">\n" + arrays + "\n</data>";
}

SmartPointer<Array> read(const std::string& bytes, std::int32_t mode = 0) {
  SmartPointer<Array> root;
  return ArrayReader::readFromStream(root, streamOf(bytes), mode, nullptr,
                                     SmartPointer<base::LogSequence>(new base::LogHistory(2000)), base::ConversionExtra());
}

// The failure of the read, and the reason of its cause (null without one).
struct Failure {
  const MessageRecord* reason = nullptr;
  const MessageRecord* cause = nullptr;
};

Failure failureOf(const std::string& bytes, std::int32_t mode = 0) {
  Failure result;
  std::optional<Exception> failure = raised([&] { read(bytes, mode); });
  if (failure) {
    result.reason = failure->getReason();
    if (failure->getCause() != nullptr) result.cause = failure->getCause()->getReason();
  }
  return result;
}

// A document and the failure its read must end in, quickly.
struct Refused {
  const char* name;
  std::string bytes;
  const MessageRecord* reason;
  const MessageRecord* cause;
};

void expectRefusals(const std::vector<Refused>& cases) {
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    const Failure failure = failureOf(c.bytes);
    EXPECT_EQ(failure.reason, c.reason);
    EXPECT_EQ(failure.cause, c.cause);
    EXPECT_LT(std::chrono::steady_clock::now() - start, zor::test::timeBound(std::chrono::seconds(1)));
  }
}

class ArrayReaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { base::test::registerStoredObjects(); }
};

TEST_F(ArrayReaderTest, ReadsTheArraysOfADocument) {
  SmartPointer<Array> root = read(document(R"(
 <arr addr="1" size="3" unknown="ignored">
  <elem idx="0"><id>count</id><int>42</int></elem>
  <elem idx="1"><wstring>a&lt;b</wstring></elem>
  <elem idx="2"><storable>2</storable></elem>
 </arr>
 <sto addr="2" size="1" uid="6356993">
  <elem idx="0"><id>text</id><wstring>C:\Data</wstring></elem>
 </sto>)"));
  ASSERT_EQ(root->size(), 3u);
  EXPECT_EQ(root->getInt(u"count"), 42);
  EXPECT_FALSE(root->hasId(1));
  EXPECT_EQ(root->getWString(1), u"a<b");
  SmartPointer<base::Storable> storable = root->getStorable(2);
  auto* note = dynamic_cast<base::test::Note*>(storable.getBody());
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text, u"C:\\Data");
}

TEST_F(ArrayReaderTest, ReadsEveryValueTypeWithFlagsAndQuantity) {
  SmartPointer<Array> root = read(document(R"(
 <arr addr="1" size="15">
  <elem idx="0"><bool>true</bool></elem>
  <elem idx="1"><char>c</char></elem>
  <elem idx="2"><uchar qty="3">200</uchar></elem>
  <elem idx="3"><wchar>&#8364;</wchar></elem>
  <elem idx="4"><short qty="-2">-300</short></elem>
  <elem idx="5"><long>-70000</long></elem>
  <elem idx="6"><ulong>4000000000</ulong></elem>
  <elem idx="7"><float>1.5</float></elem>
  <elem idx="8"><int flags="5">7</int></elem>
  <elem idx="9"><uint flags="0">9</uint></elem>
  <elem idx="10"><double>2.5e-003</double></elem>
  <elem idx="11"><string>narrow &#233;</string></elem>
  <elem idx="12"><wstring/></elem>
  <elem idx="13"><nil flags="1"/></elem>
  <elem idx="14"><double>nan</double></elem>
 </arr>)"));
  const std::int32_t types[] = {ValueEnum::Bool, ValueEnum::Char,  ValueEnum::UChar,  ValueEnum::WChar, ValueEnum::Short,
                                ValueEnum::Long, ValueEnum::ULong, ValueEnum::Float,  ValueEnum::Int,   ValueEnum::UInt,
                                ValueEnum::Double, ValueEnum::String, ValueEnum::WString, ValueEnum::Nil, ValueEnum::Double};
  for (std::uint32_t i = 0; i < 15; ++i) EXPECT_EQ(root->getType(i), types[i]) << i;
  EXPECT_TRUE(root->getBool(0u));
  EXPECT_EQ(root->getUChar(2u), 200);
  EXPECT_EQ(root->getQuantityId(2), 3);
  EXPECT_EQ(root->getWChar(3u), u'\u20ac');
  EXPECT_EQ(root->getShort(4u), -300);
  EXPECT_EQ(root->getQuantityId(4), 0xFFFE);
  EXPECT_EQ(root->getULong(6u), 4000000000u);
  EXPECT_EQ(root->getFlags(8), 5);
  EXPECT_EQ(root->getFlags(9), 0);
  EXPECT_EQ(root->getFlags(10), 4);
  EXPECT_DOUBLE_EQ(root->getDouble(10u), 0.0025);
  EXPECT_EQ(root->getString(11u), "narrow \xC3\xA9");
  EXPECT_EQ(root->getWString(12u), u"");
  EXPECT_EQ(root->getFlags(13), 1);
  EXPECT_TRUE(std::isnan(root->getDouble(14u)));
}

// Plain numbers are read by a shortcut; whatever the text, the value is the one the value's own
// parser gives, to the bit, and a text the parser refuses is refused.
TEST_F(ArrayReaderTest, NumbersReadAsTheValuesThemselvesReadThem) {
  const char* texts[] = {"0",        "-0",         "-0.0",         "0.375",       "0.1",         "-2.3",
                         "007.25",   "12345",      "-2147483648",  "2147483647",  "2147483648",  "999999999",
                         "1234567890", "123456789012345", "1234567890123456", "0.000000000000001",
                         "9007199254740993", "1.5e3", "+4", " 5", "1.", ".5", "1.2.3", "-", "", "12a",
                         "99999999999999999999999"};
  for (const char* type : {"int", "double"}) {
    for (const char* text : texts) {
      const std::string bytes = document(std::string("<arr addr=\"1\" size=\"1\"><elem idx=\"0\"><") + type + ">" + text +
                                         "</" + type + "></elem></arr>");
      std::unique_ptr<base::ValueType> expected =
          base::ValueTypeFactory::make(std::string(type) == "int" ? ValueEnum::Int : ValueEnum::Double);
      auto succeeds = [](const std::function<void()>& step) {
        try {
          step();
          return true;
        } catch (const Exception&) {
          return false;
        }
      };
      const bool valid = succeeds([&] { expected->fromWholeWString(StringConverter::toWString(text), false); });
      SmartPointer<Array> root;
      ASSERT_EQ(succeeds([&] { root = read(bytes); }), valid) << type << " " << text;
      if (!valid) continue;
      if (std::string(type) == "int") {
        EXPECT_EQ(root->getInt(0u), expected->toInt(false)) << text;
      } else {
        const double read = root->getDouble(0u);
        const double wanted = expected->toDouble(false);
        EXPECT_EQ(std::memcmp(&read, &wanted, sizeof read), 0) << text << ": " << read << " " << wanted;
      }
    }
  }
}

TEST_F(ArrayReaderTest, ReadsTextThatXmlCannotHoldAsText) {
  SmartPointer<Array> root = read(document(R"(
 <arr addr="1" size="3">
  <elem idx="0"><id>a<?zor-char 0?>b</id><wstring>x<?zor-char 0?>y<?zor-char 55357?></wstring></elem>
  <elem idx="1"><wstring>&#1;&#55357;&#56832;</wstring></elem>
  <elem idx="2"><id/><wchar><?zor-char 0?></wchar></elem>
 </arr>)"));
  EXPECT_EQ(root->getId(0), WString(u"a\0b", 3));
  EXPECT_EQ(root->getWString(0u), WString(u"x\0y\xD83D", 4));
  EXPECT_EQ(root->getWString(1u), u"\x01\U0001F600");
  EXPECT_FALSE(root->hasId(2));
  EXPECT_EQ(root->getWChar(2u), u'\0');
  EXPECT_EQ(failureOf(document(R"(<arr addr="1" size="1"><elem idx="0"><int>1<?zor-char 70000?></int></elem></arr>)")).reason,
            &MSG_InvalidValueTag);
}

TEST_F(ArrayReaderTest, TakesTheStoredCurrentVersionFromTheTargetVersionWhenMissing) {
  SmartPointer<base::ArrayProducer> producer;
  ArrayReader::parseToProducer(producer, streamOf(document(R"(<arr addr="1" size="0"/>)", "ver=\"1.3.0.10\"")), 1,
                               nullptr, SmartPointer<base::LogSequence>(), base::ConversionExtra());
  const base::ArrayDependencyList::RootInfo& info = producer->getList()->getRootInfo();
  EXPECT_EQ(info.rootNumber, 1u);
  EXPECT_EQ(info.storedTargetVersion, Vrmbc(1, 3, 0, 10));
  EXPECT_EQ(info.storedCurrentVersion, Vrmbc(1, 3, 0, 10));
}

TEST_F(ArrayReaderTest, RefusesElementsWithTheirOwnMessages) {
  expectRefusals({
      {"value name not in lower case", document(R"(<arr addr="1" size="1"><elem idx="0"><Int>1</Int></elem></arr>)"),
       &MSG_InvalidTagName, nullptr},
      {"unknown value name", document(R"(<arr addr="1" size="1"><elem idx="0"><integer>1</integer></elem></arr>)"),
       &MSG_InvalidTagName, nullptr},
      {"value type none", document(R"(<arr addr="1" size="1"><elem idx="0"><none/></elem></arr>)"),
       &base::MSG_TypeNotSupported, nullptr},
      {"no size", document(R"(<arr addr="1"/>)"), &MSG_InvalidArrayTag, &MSG_AttributeNotFound},
      {"storable without uid", document(R"(<arr addr="1" size="0"/><sto addr="2" size="0"/>)"), &MSG_InvalidStorableTag,
       &MSG_AttributeNotFound},
      {"record without uid", document(R"(<cus addr="1" size="0"/>)"), &MSG_InvalidCustomizableTag,
       &MSG_AttributeNotFound},
      {"size not a number", document(R"(<arr addr="1" size="x"/>)"), &MSG_InvalidArrayTag, &MSG_WrongFormat},
      {"element without index", document(R"(<arr addr="1" size="1"><elem><int>1</int></elem></arr>)"),
       &MSG_InvalidArrayElementTag, &MSG_AttributeNotFound},
      {"flags not a number", document(R"(<arr addr="1" size="1"><elem idx="0"><int flags="x">1</int></elem></arr>)"),
       &MSG_InvalidValueTag, &MSG_WrongFormat},
      {"quantity of a text", document(R"(<arr addr="1" size="1"><elem idx="0"><wstring qty="2">1</wstring></elem></arr>)"),
       &base::MSG_ValueIsNotQuantifiable, nullptr},
      {"empty int", document(R"(<arr addr="1" size="1"><elem idx="0"><int/></elem></arr>)"), &base::MSG_CanNotConvert,
       &MSG_StringEmpty},
      {"link that is no number", document(R"(<arr addr="1" size="1"><elem idx="0"><array>two</array></elem></arr>)"),
       &MSG_InvalidArrayTag, &MSG_WrongFormat},
      {"reference without usage", document(R"(<arr addr="1" size="1"><elem idx="0"><reference lnk="true"/></elem></arr>)"),
       &MSG_InvalidValueTag, &MSG_AttributeNotFound},
      {"no root", "<data ver=\"1.4.1.53\"/>", &MSG_InvalidDataTag, &MSG_AttributeNotFound},
      {"target version of three parts", document(R"(<arr addr="1" size="0"/>)", R"(ver="1.4.1" scd="1.4.1.53")"),
       &MSG_InvalidDataTag, &MSG_InvalidStdVersion},
      {"current version with a dash", document(R"(<arr addr="1" size="0"/>)", R"(ver="1.4.1.53" scd="1.4.1-53")"),
       &MSG_InvalidDataTag, &MSG_InvalidScdVersion},
      {"duplicate identifier",
       document(R"(<arr addr="1" size="2"><elem idx="0"><id>a</id><int>1</int></elem><elem idx="1"><id>a</id><int>2</int></elem></arr>)"),
       &base::MSG_UnableToAdd, &base::MSG_ElementAlreadyExists},
      {"malformed XML", document(R"(<arr addr="1" size="0">)"), &MSG_FatalParseError, nullptr},
  });
}

TEST_F(ArrayReaderTest, AcceptsWhatTheFormatAllows) {
  SmartPointer<Array> root = read(document(R"(
 <arr addr="1" size="2" duplicateIDs="YES">
  <elem idx="0"><id>a</id><int>1</int></elem>
  <elem idx="1"><id>a</id><reference lnk="On" usg="1"><base>1</base><item sep=".">a</item><type>101</type></reference></elem>
 </arr>)"));
  EXPECT_FALSE(root->requiresUniqueIds());
  EXPECT_EQ(root->getType(1), ValueEnum::Reference);
  EXPECT_EQ(root->getValue(1u)->toInt(false), 1);
}

// Names are taken as they are written: namespace declarations are attributes like any other.
TEST_F(ArrayReaderTest, TakesNamesAsWritten) {
  SmartPointer<Array> root = read(document(
      R"(<arr addr="1" size="1" xmlns="urn:a" xmlns:p="urn:p" p:size="9"><elem idx="0" p:idx="4"><id>n</id><int>5</int></elem></arr>)"));
  EXPECT_EQ(root->getInt(u"n"), 5);
  EXPECT_EQ(failureOf(document(R"(<arr addr="1" size="1" xmlns:p="urn:p"><elem idx="0"><p:int>5</p:int></elem></arr>)")).reason,
            &MSG_InvalidTagName);
}

// Documents that would build a wrong tree or never finish: each ends in a clear error at once.
TEST_F(ArrayReaderTest, RefusesHostileDocuments) {
  expectRefusals({
      {"value before any array", document(R"(<int>1</int><arr addr="1" size="0"/>)"), &MSG_ValueOutsideArray, nullptr},
      {"index that is not the position",
       document(R"(<arr addr="1" size="2"><elem idx="1"><int>1</int></elem><elem idx="0"><int>2</int></elem></arr>)"),
       &MSG_IndexDoesNotMatchPosition, nullptr},
      {"two values in one element",
       document(R"(<arr addr="1" size="1"><elem idx="0"><int>1</int><int>2</int></elem></arr>)"),
       &MSG_IndexDoesNotMatchPosition, nullptr},
      {"number that names no array", document(R"(<arr addr="1" size="1"><elem idx="0"><array>5</array></elem></arr>)"),
       &base::MSG_UnableToConstructData, &base::MSG_ArrayNotDefined},
      {"array holding itself", document(R"(<arr addr="1" size="1"><elem idx="0"><array>1</array></elem></arr>)"),
       &base::MSG_UnableToConstructData, &base::MSG_ArraysHoldEachOther},
      {"arrays holding each other",
       document(R"(<arr addr="1" size="1"><elem idx="0"><array>2</array></elem></arr>
                   <arr addr="2" size="1"><elem idx="0"><array>1</array></elem></arr>)"),
       &base::MSG_UnableToConstructData, &base::MSG_ArraysHoldEachOther},
      {"number defined twice", document(R"(<arr addr="1" size="0"/><arr addr="1" size="0"/>)"), &MSG_InvalidArrayTag,
       &base::MSG_ArrayDefinedTwice},
      {"storable of a class that is no storable",
       document(R"(<arr addr="1" size="1"><elem idx="0"><storable>2</storable></elem></arr><sto addr="2" size="0" uid="6356995"/>)"),
       &base::MSG_UnableToConstructData, &base::MSG_NotAStorableClass},
      {"record of a storable class",
       document(R"(<arr addr="1" size="1"><elem idx="0"><cust>2</cust></elem></arr><cus addr="2" size="0" uid="6356993"/>)"),
       &base::MSG_UnableToConstructData, &base::MSG_NotACustomizableClass},
      {"no root array", document(R"(<arr addr="2" size="0"/>)"), &base::MSG_UnableToConstructData,
       &base::MSG_RootArrayNotDefined},
      {"reference to nothing",
       document(R"(<arr addr="1" size="1"><elem idx="0"><reference lnk="true" usg="1"><base>1</base><item sep=".">x.y</item><type>101</type></reference></elem></arr>)"),
       &base::MSG_UnableToConstructData, &base::MSG_UnableToLinkReference},
      {"reference from an array that does not exist",
       document(R"(<arr addr="1" size="1"><elem idx="0"><reference lnk="true" usg="1"><base>9</base><item sep=".">x</item><type>101</type></reference></elem></arr>)"),
       &base::MSG_UnableToConstructData, &base::MSG_UnableToLinkReference},
      {"undeclared entity", document(R"(<arr addr="1" size="1"><elem idx="0"><wstring>&secret;</wstring></elem></arr>)"),
       &MSG_UnresolvedEntity, nullptr},
      {"external entity",
       "<!DOCTYPE data [<!ENTITY e SYSTEM \"/etc/hostname\">]>" +
           document(R"(<arr addr="1" size="1"><elem idx="0"><wstring>&e;</wstring></elem></arr>)").substr(39),
       &MSG_EntityDeclared, nullptr},
      {"internal entity of a million characters used a thousand times", [] {
         std::string uses;
         for (int i = 0; i < 1000; ++i) uses += "&e;";
         return "<!DOCTYPE data [<!ENTITY e \"" + std::string(1000000, 'x') + "\">]>" +
                document(R"(<arr addr="1" size="1"><elem idx="0"><wstring>)" + uses + "</wstring></elem></arr>").substr(39);
       }(),
       &MSG_EntityDeclared, nullptr},
      {"reference above U+10FFFF",
       document(R"(<arr addr="1" size="1"><elem idx="0"><wstring>&#x110000;</wstring></elem></arr>)"),
       &MSG_InvalidCharacterReference, nullptr},
      {"reference to zero in an identifier",
       document(R"(<arr addr="1" size="1"><elem idx="0"><id>&#0;</id><int>1</int></elem></arr>)"),
       &MSG_InvalidCharacterReference, nullptr},
      {"reference just above U+10FFFF in a character",
       document(R"(<arr addr="1" size="1"><elem idx="0"><wchar>&#1114112;</wchar></elem></arr>)"),
       &MSG_InvalidCharacterReference, nullptr},
  });
}

// --- Keys chosen to meet in the tables of a read ----------------------------------------------------

// So many keys make the tables of a read grow to 2^15 slots.
constexpr std::uint32_t kPlanted = 16000;
constexpr std::uint32_t kSlotBits = 15;
constexpr std::uint64_t kSlotMask = (std::uint64_t{1} << kSlotBits) - 1;

// The fixed hashes of earlier versions, which anyone can compute: for identifiers FNV-1a over the
// units with a final mix, the slot in the low bits; for numbers the top bits of the number times a
// constant.
std::uint64_t fixedIdSlot(std::u16string_view id) {
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (char16_t unit : id) hash = (hash ^ unit) * 0x100000001B3u;
  hash ^= hash >> 32;
  hash *= 0x9E3779B97F4A7C15u;
  return (hash ^ (hash >> 29)) & kSlotMask;
}
std::uint64_t fixedNumberSlot(std::uint32_t number) { return (number * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits); }

// The keyed hashes under a key that is not the process's.
std::uint64_t otherKeyIdSlot(std::u16string_view id) { return base::ArrayIdIndex::hashOf(id, base::HashKey{}) & kSlotMask; }
std::uint64_t otherKeyNumberSlot(std::uint32_t number) {
  return base::NumberTable<std::uint32_t>::hashOf(number, base::HashKey{}) >> (64 - kSlotBits);
}

using Slot = std::uint64_t (*)(std::uint32_t);

// kPlanted keys (from 2 on) whose slots under `slot` lie in the first 32nd of the table, so that they
// crowd into one run of slots at every size the table grows through; without `slot` the first ones.
std::vector<std::uint32_t> keys(Slot slot) {
  std::vector<std::uint32_t> chosen;
  for (std::uint32_t key = 2; chosen.size() < kPlanted; ++key)
    if (slot == nullptr || slot(key) <= kSlotMask / 32) chosen.push_back(key);
  return chosen;
}

WString idOf(std::uint32_t key) { return u"k" + StringConverter::toWString(key); }

// An array of an element per identifier; with `references`, a second one of a reference to each.
std::string identifiersDocument(const std::vector<std::uint32_t>& chosen, bool references) {
  std::string root = "<arr addr=\"1\" size=\"" + std::to_string(chosen.size() + (references ? 1 : 0)) + "\">";
  std::string referring = "<arr addr=\"2\" size=\"" + std::to_string(chosen.size()) + "\">";
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const std::string index = std::to_string(i);
    const std::string id = "k" + std::to_string(chosen[i]);
    root += "<elem idx=\"" + index + "\"><id>" + id + "</id><int>" + index + "</int></elem>";
    if (references) {
      referring += "<elem idx=\"" + index + "\"><reference lnk=\"true\" usg=\"1\"><base>1</base><item sep=\".\">" + id +
                   "</item><type>101</type></reference></elem>";
    }
  }
  if (!references) return document(root + "</arr>");
  return document(root + "<elem idx=\"" + std::to_string(chosen.size()) + "\"><array>2</array></elem></arr>" +
                  referring + "</arr>");
}

// The root holding an array of each number.
std::string numbersDocument(const std::vector<std::uint32_t>& chosen) {
  std::string root = "<arr addr=\"1\" size=\"" + std::to_string(chosen.size()) + "\">";
  std::string arrays;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    root += "<elem idx=\"" + std::to_string(i) + "\"><array>" + std::to_string(chosen[i]) + "</array></elem>";
    arrays += "<arr addr=\"" + std::to_string(chosen[i]) + "\" size=\"0\"/>";
  }
  return document(root + "</arr>" + arrays);
}

std::chrono::steady_clock::duration timeToRead(const std::string& bytes) {
  const auto start = std::chrono::steady_clock::now();
  read(bytes);
  return std::chrono::steady_clock::now() - start;
}

// Identifiers and array numbers that crowd into a few slots under a hash an outsider can compute
// (the fixed hashes of earlier versions, or the keyed ones under a key other than the process's) cost
// no more than as many ordinary ones: crowded, every entry and look-up would walk the whole run.
TEST_F(ArrayReaderTest, PlantedKeysCostNoMoreThanOrdinaryOnes) {
  const auto identifiers = [](const std::vector<std::uint32_t>& chosen) { return identifiersDocument(chosen, false); };
  const auto references = [](const std::vector<std::uint32_t>& chosen) { return identifiersDocument(chosen, true); };
  const struct {
    const char* name;
    std::string (*make)(const std::vector<std::uint32_t>&);
    Slot slot;
  } cases[] = {
      {"identifiers, fixed hash", identifiers, [](std::uint32_t key) { return fixedIdSlot(idOf(key)); }},
      {"references to identifiers, fixed hash", references, [](std::uint32_t key) { return fixedIdSlot(idOf(key)); }},
      {"array numbers, fixed hash", numbersDocument, fixedNumberSlot},
      {"identifiers, another key", identifiers, [](std::uint32_t key) { return otherKeyIdSlot(idOf(key)); }},
      {"array numbers, another key", numbersDocument, otherKeyNumberSlot},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ordinary = c.make(keys(nullptr));
    const std::string planted = c.make(keys(c.slot));
    std::chrono::steady_clock::duration usual{};
    std::chrono::steady_clock::duration crowded{};
    // Measured again once when a busy machine got in the way.
    for (int attempt = 0; attempt < 2; ++attempt) {
      usual = timeToRead(ordinary);
      crowded = timeToRead(planted);
      if (crowded < 3 * usual + zor::test::timeBound(std::chrono::milliseconds(5))) break;
    }
    EXPECT_LT(crowded, 3 * usual + zor::test::timeBound(std::chrono::milliseconds(5)));
  }
}

// Earlier versions wrote every unit as a reference of its own, surrogate halves and non-characters
// too: each reads back as that unit in an identifier, a text and a character.
TEST_F(ArrayReaderTest, ReadsAReferenceToAnyUnitAsThatUnit) {
  const struct {
    const char* references;
    WString units;
  } cases[] = {
      {"&#55296;", u"\xD800"},
      {"&#56320;", u"\xDC00"},
      {"&#65535;", u"\xFFFF"},
      {"&#xFFFE;", u"\xFFFE"},
      {"&#55357;&#56832;", u"\U0001F600"},
      {"&#128512;", u"\U0001F600"},
      {"&#56832;&#55357;", u"\xDE00\xD83D"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.references);
    const std::string r = c.references;
    // A character holds one unit: the pairs stand in texts only.
    const bool oneUnit = c.units.size() == 1;
    SmartPointer<Array> root = read(document(
        "<arr addr=\"1\" size=\"2\"><elem idx=\"0\"><id>" + r + "</id><wstring>" + r + "x" + r + "</wstring></elem>" +
        "<elem idx=\"1\"><id>c" + r + "</id>" + (oneUnit ? "<wchar>" + r + "</wchar>" : "<nil/>") + "</elem></arr>"));
    ASSERT_EQ(root->size(), 2u);
    EXPECT_EQ(root->getId(0), c.units);
    EXPECT_EQ(root->getWString(c.units), c.units + u"x" + c.units);
    EXPECT_EQ(root->getId(1), u"c" + c.units);
    if (oneUnit) {
      EXPECT_EQ(root->getWChar(1u), c.units[0]);
    }
  }
}

// Elements out of place would lose data silently.
TEST_F(ArrayReaderTest, RefusesElementsOutOfPlace) {
  const struct {
    const char* name;
    const char* elements;
    const MessageRecord* reason;
    const char16_t* index;
  } cases[] = {
      {"element without value", R"(<elem idx="0"><id>a</id><int>1</int></elem><elem idx="1"><id>b</id></elem>)",
       &MSG_ElementWithoutValue, u"1"},
      {"empty element", R"(<elem idx="0"/>)", &MSG_ElementWithoutValue, u"0"},
      {"identifier after the value", R"(<elem idx="0"><int>1</int><id>a</id></elem>)", &MSG_IdentifierAfterValue, u"0"},
      {"empty identifier after the value", R"(<elem idx="0"><int>1</int><id/></elem>)", &MSG_IdentifierAfterValue, u"0"},
      {"two identifiers", R"(<elem idx="0"><id>a</id><id>b</id><int>1</int></elem>)", &MSG_IdentifierTwice, u"0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Exception> failure =
        raised([&] { read(document(std::string(R"(<arr addr="1" size="2">)") + c.elements + "</arr>")); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), c.reason);
    EXPECT_EQ(failure->getCause(), nullptr);
    EXPECT_EQ(zor::test::argumentsOf(*failure), std::vector<WString>{WString(1, untranslatedMarkChar) + c.index});
  }
}

TEST_F(ArrayReaderTest, AnEmptyIdentifierIsNone) {
  SmartPointer<Array> root = read(document(R"(<arr addr="1" size="3">
  <elem idx="0"><id/><int>1</int></elem>
  <elem idx="1"><id></id><int>2</int></elem>
  <elem idx="2"><id>a</id><int>3</int></elem>
 </arr>)"));
  ASSERT_EQ(root->size(), 3u);
  EXPECT_FALSE(root->hasId(0));
  EXPECT_FALSE(root->hasId(1));
  EXPECT_EQ(root->getId(2), u"a");
}

TEST_F(ArrayReaderTest, HostileSizesEndQuickly) {
  const auto start = std::chrono::steady_clock::now();
  std::string nested = "<arr addr=\"1\" size=\"1\"><elem idx=\"0\">";
  for (int i = 0; i < 100000; ++i) nested += "<int>";
  for (int i = 0; i < 100000; ++i) nested += "</int>";
  EXPECT_EQ(failureOf(document(nested + "</elem></arr>")).reason, &MSG_NestedTooDeeply);
  std::string chain;
  for (int number = 1; number <= 2000; ++number) {
    chain += "<arr addr=\"" + std::to_string(number) + "\" size=\"1\"><elem idx=\"0\"><array>" +
             std::to_string(number + 1) + "</array></elem></arr>";
  }
  chain += "<arr addr=\"2001\" size=\"0\"/>";
  const Failure deep = failureOf(document(chain));
  EXPECT_EQ(deep.reason, &base::MSG_UnableToConstructData);
  EXPECT_EQ(deep.cause, &base::MSG_ArraysNestedTooDeeply);
  EXPECT_LT(std::chrono::steady_clock::now() - start, zor::test::timeBound(std::chrono::seconds(1)));
}

// Many elements of one identifier, each holding an array or referred to, and a record of many
// elements cost time in proportion to their number.
TEST_F(ArrayReaderTest, LargeArraysCostTimeInProportion) {
  constexpr int count = 5000;
  std::string same = "<arr addr=\"1\" size=\"1\" duplicateIDs=\"true\">";
  std::string record = "<cus addr=\"2\" size=\"1\" uid=\"6356994\" duplicateIDs=\"true\">";
  std::string arrays;
  for (int i = 0; i < count; ++i) {
    const std::string index = std::to_string(i);
    same += "<elem idx=\"" + index + "\"><id>same</id><array>" + std::to_string(i + 3) + "</array></elem>";
    record += "<elem idx=\"" + index + "\"><id>same</id><reference lnk=\"true\" usg=\"1\"><base>1</base><item sep=\".\">[" +
              index + "]</item><type>151</type></reference></elem>";
    arrays += "<arr addr=\"" + std::to_string(i + 3) + "\" size=\"0\"/>";
  }
  same = same.substr(0, same.find('>') + 1).replace(same.find("size=\"1\""), 8, "size=\"" + std::to_string(count + 1) + "\"") +
         same.substr(same.find('>') + 1) + "<elem idx=\"" + std::to_string(count) + "\"><cust>2</cust></elem></arr>";
  const auto start = std::chrono::steady_clock::now();
  SmartPointer<Array> root = read(document(same + record + "</cus>" + arrays));
  EXPECT_LT(std::chrono::steady_clock::now() - start, zor::test::timeBound(std::chrono::seconds(10)));
  ASSERT_EQ(root->size(), static_cast<std::uint32_t>(count + 1));
  SmartPointer<Array> made = root->getArray(count);
  EXPECT_EQ(made->getClassId(), base::test::recordUid);
  EXPECT_EQ(made->size(), static_cast<std::uint32_t>(count));
  EXPECT_EQ(made->getValue(count - 1)->getReference()->getLinkTarget(),
            static_cast<base::LinkParentBase*>(root->getLink(count - 1)));
}

TEST_F(ArrayReaderTest, ReadsARecordRootAsTheRecordInModeZeroOnly) {
  const std::string bytes = document(R"(<cus addr="1" size="1" uid="6356994"><elem idx="0"><id>n</id><int>5</int></elem></cus>)");
  SmartPointer<Array> record = read(bytes, 0);
  EXPECT_EQ(record->getClassId(), base::test::recordUid);
  EXPECT_EQ(record->getInt(u"n"), 5);
  SmartPointer<Array> plain = read(bytes, 1);
  EXPECT_EQ(plain->getClassId(), base::classid::Array);
  EXPECT_EQ(plain->getIdentity(), base::test::recordUid);
}

}  // namespace
}  // namespace zor::xml
