/*
 * Checks the text that Array::dump and ArrayElement::toString produce, in plain and detailed form,
 * by comparing it with literal expected strings. The dumpOf helpers gather the wide output in a
 * WStringWriter and convert it to a narrow string. Detailed dumps print object addresses that
 * change from run to run, so masked hides them before comparing and addressAfter pulls single
 * addresses out to check how owners link up. The rule helper builds the dash lines that frame each
 * detailed level, and smallTree gives several tests one mixed tree with a nested array.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "zor/base/array/arraytrees.h"
#include "zor/base/storage/storablefakes.h"
#include "zor/base/array/array.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/record/reference.h"
#include "zor/base/value/storablevalue.h"
#include "zor/base/value/textvalues.h"
#include "zor/base/codec/wstringwriter.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

using test::newArray;
using test::pathOf;

// Passes the arguments through in the order indent, refresh, first, last, details, so the tests
// can set each one.
std::string dumpOf(const Array& array, std::uint32_t indent, bool refresh, std::uint32_t first, std::uint32_t last,
                   bool details) {
  WStringWriter writer;
  array.dump(writer, indent, refresh, first, last, details);
  return StringConverter::toString(writer.toWString());
}

// Uses the dump defaults, which the first test shows give the detailed form with headers and
// framing rules.
std::string dumpOf(const Array& array) {
  WStringWriter writer;
  array.dump(writer);
  return StringConverter::toString(writer.toWString());
}

// Every address (the 16 hexadecimal digits after "bwp", "this" or "element") becomes "<address>".
std::string masked(const std::string& text) {
  // The " +" allows any run of spaces after the label, so one pattern covers "bwp      =" and
  // "element  =" alike; it matches only 16 uppercase hex digits.
  static const std::regex address("((?:bwp|this|element) += )[0-9A-F]{16}");
  return std::regex_replace(text, address, "$1<address>");
}

// The address that the line starting with `label` (after the indentation) shows, the n-th such line.
std::string addressAfter(const std::string& text, const std::string& label, int n) {
  // The search is a plain substring search, so the indented lines of nested levels count too. For
  // example, n = 2 on "bwp      = " finds the nested array's "  bwp" line.
  std::size_t at = 0;
  for (int i = 0; i <= n; ++i) {
    at = text.find(label, at);
    // Returns an empty string when there are fewer than n + 1 matches, so a missing line fails the
    // comparison instead of reading past the end.
    if (at == std::string::npos) return {};
    at += label.size();
  }
  return text.substr(at, 16);
}

// Sets the frame width. The expected texts use 79 at the top level and 77 one level in.
std::string rule(int width) { return std::string(static_cast<std::size_t>(width), '-'); }

// "i" Int 5, "w" WString, [2] Char, "arr" = {"l" Long 7}.
SmartPointer<Array> smallTree() {
  SmartPointer<Array> tree = newArray();
  tree->addInt(u"i", 5, noNotification);
  tree->addWString(u"w", WString(u"wide"), noNotification);
  // Has no identifier, so its line has no name column: "[2]\t = (Char)".
  tree->addChar('c', noNotification);
  SmartPointer<Array> inner = newArray();
  inner->addLong(u"l", 7, noNotification);
  // The nested array makes element [3] a node, which adds the extra bwp and element lines and a
  // framed, indented sub-dump.
  tree->addArray(u"arr", inner, noNotification);
  return tree;
}

TEST(ArrayDumpTest, DetailedDumpOfASmallTree) {
  SmartPointer<Array> tree = smallTree();
  const std::string text = dumpOf(*tree);
  const std::string expected =
      rule(79) + "\r\n"
      "bwp      = <address>\r\n"
      "this     = <address>\r\n"
      "uid      = 00020018\r\n"
      "identity = 00000000\r\n"
      "size     = 4\r\n" +
      rule(79) + "\r\n"
      "[0]\tL\"i\"\t = (Int)\t 5\r\n"
      "[1]\tL\"w\"\t = (WString)\t L\"wide\"\r\n"
      "[2]\t = (Char)\t 'c'\r\n"
      "[3]\tL\"arr\"\t = (Array)\t Array[1]\r\n"
      "bwp      = <address>\r\n"
      "element  = <address>\r\n"
      "  " + rule(77) + "\r\n"
      "  bwp      = <address>\r\n"
      "  this     = <address>\r\n"
      "  uid      = 00020018\r\n"
      "  identity = 00000000\r\n"
      "  size     = 1\r\n"
      "  " + rule(77) + "\r\n"
      "  [0]\tL\"l\"\t = (Long)\t 7L\r\n"
      "  " + rule(77) + "\r\n" +
      rule(79) + "\r\n";
  // Only the masked text is compared as a whole; the raw text is kept for the address checks
  // below.
  EXPECT_EQ(masked(text), expected);

  // The addresses tie the levels together: the node's owner is the array, the nested array's owner
  // is the node. A root has no owner.
  EXPECT_EQ(addressAfter(text, "bwp      = ", 0), std::string(16, '0'));
  // The second bwp line belongs to the node under [3], and its owner must be the root's this.
  EXPECT_EQ(addressAfter(text, "bwp      = ", 1), addressAfter(text, "this     = ", 0));
  // The third match is the nested array's indented bwp line, which must point at the node printed
  // as element.
  EXPECT_EQ(addressAfter(text, "bwp      = ", 2), addressAfter(text, "element  = ", 0));
}

TEST(ArrayDumpTest, PlainDumpOfASmallTree) {
  SmartPointer<Array> tree = smallTree();
  // Uses indent 0, refresh, the whole array and no details. There are no headers, no L prefixes
  // and no type names, and the nested array's value is left empty while its elements follow,
  // indented two spaces.
  EXPECT_EQ(dumpOf(*tree, 0, true, 0, 0, false),
            "[0]\t\"i\"\t = 5\r\n"
            "[1]\t\"w\"\t = L\"wide\"\r\n"
            "[2]\t = 'c'\r\n"
            "[3]\t\"arr\"\t = \r\n"
            "  [0]\t\"l\"\t = 7L\r\n");
}

TEST(ArrayDumpTest, RangeOfElements) {
  SmartPointer<Array> tree = newArray();
  for (std::int32_t i = 0; i < 3; ++i) tree->addInt(i, noNotification);
  // first must be below the size, so both 5 and 3 are rejected for a size of 3.
  EXPECT_EQ(dumpOf(*tree, 0, false, 5, 0, false), "first (5) is greater than the size (3) of the array.\r\n");
  EXPECT_EQ(dumpOf(*tree, 0, false, 3, 0, false), "first (3) is greater than the size (3) of the array.\r\n");
  // A nonzero first first prints a "first element" line, and only then is last checked against it.
  EXPECT_EQ(dumpOf(*tree, 0, false, 2, 1, false), "first element = 2\r\nlast (1) is less than first (2)\r\n");
  // last is exclusive: first 1 and last 2 show only [1].
  EXPECT_EQ(dumpOf(*tree, 0, false, 1, 2, false), "first element = 1\r\n[1]\t = 1\r\n");
  EXPECT_EQ(dumpOf(*tree, 0, false, 0, 1, false), "[0]\t = 0\r\n");
  // A last beyond the end runs to the end.
  EXPECT_EQ(dumpOf(*tree, 0, false, 2, 9, false), "first element = 2\r\n[2]\t = 2\r\n");
}

TEST(ArrayDumpTest, IndentationShortensTheRule) {
  SmartPointer<Array> tree = newArray();
  const std::string text = dumpOf(*tree, 3, true, 0, 0, true);
  // Each indent level is two spaces and takes two dashes off the rule: 3 levels give 6 spaces and
  // 79 - 6 = 73 dashes, plus the two line-end characters.
  EXPECT_EQ(text.substr(0, 6 + 73 + 2), "      " + rule(73) + "\r\n");
}

TEST(ArrayDumpTest, PositionsAreRefreshedOnlyWhenAsked) {
  SmartPointer<Array> tree = newArray();
  tree->addInt(u"a", 1, noNotification);
  tree->addInt(u"b", 2, noNotification);
  // Inserting at 0 moves "a" and "b" to 1 and 2. With refresh on, the dump shows the new
  // positions.
  tree->insert(0, u"z", std::make_unique<Int>(0), noNotification);
  EXPECT_EQ(dumpOf(*tree, 0, true, 0, 0, false), "[0]\t\"z\"\t = 0\r\n[1]\t\"a\"\t = 1\r\n[2]\t\"b\"\t = 2\r\n");
}

// --- The text of one element ---------------------------------------------------------------------------------

struct ElementCase {
  // Labels the failing case in the assertion message.
  const char* name;
  // Moved into the array, so each case can be used only once.
  std::unique_ptr<ValueType> value;
  const char* plain;
  const char* detailed;
};

TEST(ArrayDumpTest, ElementTextByType) {
  std::vector<ElementCase> cases;
  cases.push_back({"int", std::make_unique<Int>(5), "[0]\t\"e\"\t = 5", "[0]\tL\"e\"\t = (Int)\t 5"});
  cases.push_back({"bool", std::make_unique<Bool>(true), "[0]\t\"e\"\t = true", "[0]\tL\"e\"\t = (Bool)\t true"});
  cases.push_back({"double", std::make_unique<Double>(2.5), "[0]\t\"e\"\t = 2.5", "[0]\tL\"e\"\t = (Double)\t 2.5"});
  cases.push_back({"string", std::make_unique<StringValue>(std::string("s")), "[0]\t\"e\"\t = \"s\"",
                   "[0]\tL\"e\"\t = (String)\t \"s\""});
  cases.push_back({"wstring", std::make_unique<WStringValue>(WString(u"w")), "[0]\t\"e\"\t = L\"w\"",
                   "[0]\tL\"e\"\t = (WString)\t L\"w\""});
  cases.push_back({"char", std::make_unique<Char>('c'), "[0]\t\"e\"\t = 'c'", "[0]\tL\"e\"\t = (Char)\t 'c'"});
  cases.push_back({"wchar", std::make_unique<WChar>(u'x'), "[0]\t\"e\"\t = L'x'", "[0]\tL\"e\"\t = (WChar)\t L'x'"});
  // Long and ULong both show an L suffix, and the detailed type name is the only thing that tells
  // them apart.
  cases.push_back({"long", std::make_unique<Long>(-3), "[0]\t\"e\"\t = -3L", "[0]\tL\"e\"\t = (Long)\t -3L"});
  cases.push_back({"ulong", std::make_unique<ULong>(3u), "[0]\t\"e\"\t = 3L", "[0]\tL\"e\"\t = (ULong)\t 3L"});
  cases.push_back({"nil", std::make_unique<Nil>(), "[0]\t\"e\"\t = nil", "[0]\tL\"e\"\t = (Nil)\t nil"});
  // A StorableValue with no storable shows just the word, with no uid after it.
  cases.push_back({"storable without storable", std::make_unique<StorableValue>(), "[0]\t\"e\"\t = Storable",
                   "[0]\tL\"e\"\t = (Storable)\t Storable"});
  // Not const, because the value is moved out of the case.
  for (ElementCase& c : cases) {
    SmartPointer<Array> array = newArray();
    array->add(u"e", std::move(c.value), noNotification);
    // Each case uses a fresh array, so the element is always at [0].
    const ArrayElement& element = *array->findElement(u"e");
    EXPECT_EQ(StringConverter::toString(element.toString(false)), c.plain) << c.name;
    EXPECT_EQ(StringConverter::toString(element.toString(true)), c.detailed) << c.name;
  }
}

TEST(ArrayDumpTest, ElementTextOfReferences) {
  SmartPointer<Array> tree = newArray();
  tree->addInt(u"target", 5, noNotification);
  SmartPointer<Array> inner = newArray();
  tree->addArray(u"inner", inner, noNotification);
  // The reference is anchored at the tree, so its path resolves from the tree's top level. good,
  // array and bad land at positions 2, 3 and 4.
  Reference good(tree.getBody());
  good.setPath(pathOf({u"target"}));
  tree->addReference(u"good", good, noNotification);
  Reference toArray(tree.getBody());
  toArray.setPath(pathOf({u"inner"}));
  tree->addReference(u"array", toArray, noNotification);
  Reference bad(tree.getBody());
  // No element "a" exists, so this path cannot resolve.
  bad.setPath(pathOf({u"a", u"b"}));
  tree->addReference(u"bad", bad, noNotification);

  auto text = [&](const char16_t* id, bool details) {
    return StringConverter::toString(tree->findElement(id)->toString(details));
  };
  // The plain form shows the target's value. The detailed form marks the referenced type with "
  // &".
  EXPECT_EQ(text(u"good", false), "[2]\t\"good\"\t = 5");
  EXPECT_EQ(text(u"good", true), "[2]\tL\"good\"\t = (Int &)\t 5");
  EXPECT_EQ(text(u"array", true), "[3]\tL\"array\"\t = (Array &)\t Array[0]");
  // An unresolved reference ends its line itself, also without the opening parenthesis.
  EXPECT_EQ(text(u"bad", false), "[4]\t\"bad\"\t = ) Invalid Link: 'a.b'\r\n");
  // The detailed form spells out "(Reference)" where the plain form has only the closing
  // parenthesis.
  EXPECT_EQ(text(u"bad", true), "[4]\tL\"bad\"\t = (Reference) Invalid Link: 'a.b'\r\n");
  // In the array dump the line is not ended twice.
  EXPECT_EQ(dumpOf(*tree, 0, true, 4, 0, false), "first element = 4\r\n[4]\t\"bad\"\t = ) Invalid Link: 'a.b'\r\n");
}

TEST(ArrayDumpTest, DetailsNameTheQuantity) {
  SmartPointer<Array> array = newArray();
  array->addInt(u"q", 5, noNotification);
  array->addDouble(u"t", 2.5, noNotification);
  // The first argument is the element position and the second is the quantity id. Ids 1 and 5 are
  // shown by name in detailed text only.
  array->setQuantityId(0, 1, noNotification);
  array->setQuantityId(1, 5, noNotification);
  EXPECT_EQ(StringConverter::toString(array->findElement(u"q")->toString(true)), "[0]\tL\"q\"\t = (Int, Length)\t 5");
  EXPECT_EQ(StringConverter::toString(array->findElement(u"t")->toString(false)), "[1]\t\"t\"\t = 2.5");
  EXPECT_EQ(StringConverter::toString(array->findElement(u"t")->toString(true)),
            "[1]\tL\"t\"\t = (Double, Thermodynamic Temperature)\t 2.5");
  // An id that names no quantity (as stored data may hold) is shown as a number.
  array->setQuantityId(0, 14, noNotification);
  // Id 14 has no name, so the number itself appears in place of the quantity name.
  EXPECT_EQ(StringConverter::toString(array->findElement(u"q")->toString(true)), "[0]\tL\"q\"\t = (Int, 14)\t 5");
}

// --- Storables and arrays that contain themselves ---------------------------------------------------------

TEST(ArrayDumpTest, StorableIsDumpedInItsStoredForm) {
  SmartPointer<Array> array = newArray();
  // The sample's stored fields appear as a nested, indented level. One of them is "count" at [1]
  // with 3.
  array->addStorable(u"s", SmartPointer<Storable>(new test::Sample(u"n", 3)), noNotification);
  array->add(u"none", std::make_unique<StorableValue>(), noNotification);
  const std::string text = masked(dumpOf(*array));
  // The storable is shown as "Storable" followed by its uid in signed decimal.
  EXPECT_NE(text.find("[0]\tL\"s\"\t = (Storable)\t Storable" + std::to_string(static_cast<std::int32_t>(test::sampleUid)) +
                      "\r\n"),
            std::string::npos)
      << text;
  // The nested level's identity is the same uid written as 8 hex digits.
  EXPECT_NE(text.find("  identity = " + StringConverter::toString(StringConverter::uintToHexWString(test::sampleUid, true, 8))),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  [1]\tL\"count\"\t = (Int)\t 3\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[1]\tL\"none\"\t = (Storable)\t Storable\r\n"), std::string::npos) << text;
}

TEST(ArrayDumpTest, ArrayThatContainsItselfIsDumpedOnce) {
  SmartPointer<Array> array = newArray();
  array->addInt(u"a", 1, noNotification);
  // As long as holding is alive, the array's element [1] "self" leads back into the same array.
  // The dump then prints a RECURSION marker one level in, instead of descending again.
  test::SelfHolding holding(array);
  EXPECT_EQ(dumpOf(*array, 0, true, 0, 0, false),
            "[0]\t\"a\"\t = 1\r\n"
            "[1]\t\"self\"\t = \r\n"
            "  *** RECURSION ***\r\n");
}

}  // namespace
}  // namespace zor::base
