// Trees written by the writer and read back by the reader, also through xmllint, and the documents of
// other writers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "zor/base/array/arrayelementnode.h"
#include "zor/base/record/strictreference.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/value/textvalues.h"
#include "storedtrees.h"

namespace zor::xml {
namespace {

using base::Array;
using base::SmartPointer;
using base::TypeInfo;
using base::undefinedIid;
using base::ValueEnum;
using test::describe;
using test::readBack;
using test::written;

SmartPointer<Array> newArray() { return SmartPointer<Array>(new Array()); }

// Every unit but the ones that need a processing instruction, and those too.
WString everyUnit() {
  WString text(1, u'\0');
  for (std::uint32_t unit = 1; unit <= 0xFFFF; ++unit) text.push_back(static_cast<char16_t>(unit));
  return text + u"\U0001F600";
}

// The document as earlier versions wrote it: every unit above 122, and every unit that the writer
// now puts into a "zor-char" instruction, as a character reference of its own.
std::string withReferencesForUnits(const std::string& bytes) {
  WString units;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
    units.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) | static_cast<std::uint8_t>(bytes[i + 1]) << 8));
  const WString instruction = u"<?zor-char ";
  WString out;
  for (std::size_t i = 0; i < units.size();) {
    if (units.compare(i, instruction.size(), instruction) == 0) {
      const std::size_t end = units.find(u"?>", i);
      out += u"&#" + units.substr(i + instruction.size(), end - i - instruction.size()) + u";";
      i = end + 2;
      continue;
    }
    if (units[i] > 122) {
      out += u"&#" + StringConverter::toWString(std::uint32_t{units[i]}) + u";";
    } else {
      out.push_back(units[i]);
    }
    ++i;
  }
  return "\xFF\xFE" + test::utf16(out);
}

base::ArrayElementReference referenceTo(Array& base, const WString& path, const TypeInfo& type, std::uint8_t kind) {
  base::SharedWStringList items;
  for (std::size_t start = 0;;) {
    const std::size_t dot = path.find(u'/', start);
    items.append(path.substr(start, dot == WString::npos ? WString::npos : dot - start));
    if (dot == WString::npos) break;
    start = dot + 1;
  }
  base::ArrayElementReference reference(type, items, &base, kind);
  reference.getLinkedItem();
  return reference;
}

// A tree with every value type, nested, shared and duplicate-keyed arrays, storables, records and
// references of several usages.
SmartPointer<Array> richTree() {
  SmartPointer<Array> root = newArray();
  root->addBool(u"bool", true, undefinedIid);
  root->add(u"char", std::make_unique<base::Char>('x'), undefinedIid);
  root->add(u"uchar", std::make_unique<base::UChar>(200, 3, 4), undefinedIid);
  root->addWChar(u"wchar", u'\u20ac', undefinedIid);
  root->add(u"wchar half", std::make_unique<base::WChar>(u'\xD800'), undefinedIid);
  root->add(u"short", std::make_unique<base::Short>(-5, 0xFFFF, 1), undefinedIid);
  root->addLong(u"long", -70000, undefinedIid);
  root->addULong(u"ulong", 4000000000u, undefinedIid);
  root->add(u"float", std::make_unique<base::Float>(0.1f, 0, 5), undefinedIid);
  root->addInt(u"int", -2147483647 - 1, undefinedIid);
  root->addUInt(u"uint", 4294967295u, undefinedIid);
  root->addDouble(u"double", 1e300, undefinedIid);
  root->add(u"infinite", std::make_unique<base::Double>(-std::numeric_limits<double>::infinity()), undefinedIid);
  root->addString(u"string", std::string("narrow \xC3\xA9 \x01"), undefinedIid);
  root->addWString(u"every unit", everyUnit(), undefinedIid);
  root->addWString(u"markup <&>\"'{|}~\x7f", u"", undefinedIid);
  root->addNil(u"nil", undefinedIid);
  root->setFlags(root->getIndex(u"nil"), 1, undefinedIid);
  root->addWString(WString(u"with\0nul", 8), u"x", undefinedIid);
  root->add(std::make_unique<base::WStringValue>(u"without identifier"), undefinedIid);
  root->addInt(u"dotted.name", 3, undefinedIid);

  SmartPointer<Array> group = newArray();
  group->addInt(u"leaf", 1, undefinedIid);
  SmartPointer<Array> deep = newArray();
  deep->addWString(u"text", u"deep", undefinedIid);
  group->addArray(u"deep", deep, undefinedIid);
  root->addArray(u"group", group, undefinedIid);
  root->addArray(u"group again", group, undefinedIid);
  SmartPointer<Array> duplicates = newArray();
  duplicates->allowDuplicateIds();
  duplicates->addInt(u"same", 1, undefinedIid);
  duplicates->addInt(u"same", 2, undefinedIid);
  root->addArray(u"duplicates", duplicates, undefinedIid);

  SmartPointer<base::Storable> note(new base::test::Note(u"shared note", 7));
  root->addStorable(u"note", note, undefinedIid);
  root->addStorable(u"note again", note, undefinedIid);
  root->addStorable(u"other note", SmartPointer<base::Storable>(new base::test::Note(u"C:\\a b")), undefinedIid);

  SmartPointer<base::Customizable> record(new base::test::Record());
  record->addInt(u"member", 11, undefinedIid);
  SmartPointer<base::Customizable> inner(new base::test::Record());
  inner->addWString(u"name", u"inner", undefinedIid);
  record->addArray(u"inner", SmartPointer<Array>(inner.getBody()), undefinedIid);
  root->addArray(u"record", SmartPointer<Array>(record.getBody()), undefinedIid);

  for (std::uint8_t kind : {1, 2, 3, 4, 5, 127}) {
    root->addReference(u"leaf reference " + StringConverter::toWString(std::uint32_t{kind}),
                       referenceTo(*root, u"group/leaf", TypeInfo::forType(ValueEnum::Int), kind), undefinedIid);
  }
  root->addReference(u"to a dotted name", referenceTo(*root, u"dotted.name", TypeInfo::forType(ValueEnum::Int), 1),
                     undefinedIid);
  root->addReference(u"to a storable",
                     referenceTo(*root, u"note", TypeInfo::forClass(base::test::noteUid, ValueEnum::Storable), 2),
                     undefinedIid);
  root->addReference(u"to a record",
                     referenceTo(*root, u"record", TypeInfo::forClass(base::test::recordUid, ValueEnum::Array), 3),
                     undefinedIid);
  root->addReference(u"from a nested base",
                     referenceTo(*group, u"deep/text", TypeInfo::forType(ValueEnum::WString), 1), undefinedIid);
  root->addReference(u"with a quantity",
                     referenceTo(*root, u"uchar", TypeInfo::forType(ValueEnum::UChar, 3), 1), undefinedIid);
  return root;
}

class ArrayRoundTrip : public test::StoredTreeTest {};

TEST_F(ArrayRoundTrip, GivesBackEveryValueStorableRecordAndReference) {
  SmartPointer<Array> original = richTree();
  const std::string bytes = written(original);
  SmartPointer<Array> read = readBack(bytes, 0);
  EXPECT_EQ(describe(*read), describe(*original));
  // The storable held twice is one object, and the records are records of their class.
  EXPECT_EQ(read->getStorable(u"note").getBody(), read->getStorable(u"note again").getBody());
  EXPECT_EQ(read->getArray(u"group").getBody(), read->getArray(u"group again").getBody());
  EXPECT_EQ(read->getArray(u"record")->getClassId(), base::test::recordUid);
  EXPECT_EQ(read->getArray(u"record")->getArray(u"inner")->getClassId(), base::test::recordUid);
  // Written again, the document is the same.
  EXPECT_EQ(written(read), bytes);
}

TEST_F(ArrayRoundTrip, OtherModesGiveTheArraysOfStorablesAndRecords) {
  SmartPointer<Array> read = readBack(written(richTree()), 1);
  EXPECT_EQ(read->getType(u"note"), ValueEnum::Array);
  EXPECT_EQ(read->getArray(u"note")->getWString(u"text"), u"shared note");
  EXPECT_EQ(read->getArray(u"record")->getClassId(), base::classid::Array);
  EXPECT_EQ(read->getArray(u"record")->getIdentity(), base::test::recordUid);
  EXPECT_TRUE(read->getValue(u"to a storable")->getReference()->isLinked());
}

TEST_F(ArrayRoundTrip, ARecordRootComesBackAsARecord) {
  SmartPointer<base::Customizable> record(new base::test::Record());
  record->addInt(u"n", 5, undefinedIid);
  SmartPointer<Array> read = readBack(written(SmartPointer<Array>(record.getBody())), 0);
  EXPECT_EQ(read->getClassId(), base::test::recordUid);
  EXPECT_EQ(describe(*read), describe(*record));
}

// Surrogate halves and non-characters in identifiers, texts and characters come back from the
// writer's document and from the same document as earlier versions wrote it.
TEST_F(ArrayRoundTrip, UnitsThatXmlCannotHoldComeBackWrittenEitherWay) {
  SmartPointer<Array> original = newArray();
  const WString texts[] = {u"\xD800", u"\xDC00", u"\xFFFF", u"\xFFFE", u"\U0001F600", u"\xDE00\xD83D", u"a\xD800\xD800\xDFFF" u"b"};
  for (const WString& text : texts) original->addWString(u"t" + text, text + u"|" + text, undefinedIid);
  for (char16_t unit : {u'\xD800', u'\xDBFF', u'\xDC00', u'\xFFFF'})
    original->add(WString(u"c") + unit, std::make_unique<base::WChar>(unit), undefinedIid);
  const std::string bytes = written(original);
  EXPECT_EQ(describe(*readBack(bytes, 0)), describe(*original));
  const std::string earlier = withReferencesForUnits(bytes);
  EXPECT_NE(earlier.find(test::utf16(u"&#55296;&#55296;&#57343;")), std::string::npos);
  EXPECT_EQ(describe(*readBack(earlier, 0)), describe(*original));
}

// --- Other tools -----------------------------------------------------------------------------------------

bool haveXmllint() { return std::system("command -v xmllint >/dev/null 2>&1") == 0; }

class Interoperability : public test::StoredTreeTest {
 protected:
  void SetUp() override {
    test::StoredTreeTest::SetUp();
    if (!haveXmllint()) GTEST_SKIP() << "xmllint is not installed (scripts/install-deps installs it)";
    directory_ = std::filesystem::temp_directory_path() / ("zor-xml-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
  }

  std::string save(const std::string& name, const std::string& bytes) {
    const std::string path = (directory_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  static int run(const std::string& command) {
    const int status = std::system((command + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path directory_;
};

TEST_F(Interoperability, XmllintAcceptsEveryDocumentOfTheWriter) {
  const std::string path = save("rich.xml", written(richTree()));
  EXPECT_EQ(run("xmllint --noout '" + path + "'"), 0);
}

TEST_F(Interoperability, ReadsDocumentsThatXmllintEncodedAgain) {
  SmartPointer<Array> original = richTree();
  const std::string path = save("rich.xml", written(original));
  // The single-byte encodings carry every other character, those above U+FFFF too, as a reference.
  for (const char* encoding : {"UTF-8", "UTF-16", "US-ASCII", "ISO-8859-1"}) {
    SCOPED_TRACE(encoding);
    const std::string converted = (directory_ / (std::string("converted-") + encoding + ".xml")).string();
    ASSERT_EQ(run(std::string("xmllint --encode ") + encoding + " --output '" + converted + "' '" + path + "'"), 0);
    const std::string bytes = load(converted);
    ASSERT_GT(bytes.size(), 2u);
    if (std::string(encoding) == "UTF-16") {
      EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    }
    EXPECT_EQ(describe(*readBack(bytes, 0)), describe(*original));
  }
}

TEST_F(Interoperability, ReadsAHandWrittenInstallScript) {
  std::ifstream file(std::string(ZOR_TEST_DATA_DIR) + "/xml/install-script.xml", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  SmartPointer<Array> script = readBack(bytes, 0);
  EXPECT_EQ(script->getWString(u"Name"), u"Orvanta 1.4 \u2013 Setup \u00e9\U0001F600");
  EXPECT_EQ(script->getWString(u"Licence"), u"Line one\r\nLine two");
  SmartPointer<Array> files = script->getArray(u"Files");
  auto* program = dynamic_cast<base::test::Note*>(files->getStorable(u"Program").getBody());
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->text, u"bin\\Orvanta.exe");
  EXPECT_EQ(program->count, 1);
  auto* readme = dynamic_cast<base::test::Note*>(files->getStorable(u"Readme").getBody());
  ASSERT_NE(readme, nullptr);
  EXPECT_EQ(readme->text, u"doc\\read me & notes.txt");
  base::Reference* main = script->getValue(u"Main")->getReference();
  ASSERT_TRUE(main->isLinked());
  EXPECT_EQ(main->getLinkTarget(), static_cast<base::LinkParentBase*>(files->getLink(u"Program")));
  EXPECT_EQ(files->getParentArray().getBody(), script.getBody());
  // Our own document of the same tree reads back to the same tree.
  EXPECT_EQ(describe(*readBack(written(script), 0)), describe(*script));
}

}  // namespace
}  // namespace zor::xml
