/*
 * Tests for ArrayWriter, which turns a tree of arrays into an XML document written to a stream as
 * 16-bit little-endian text. The tests cover byte-exact output against a stored example, the
 * element forms of small trees, pre-order addresses, and the target version taken from a version
 * registry. They also cover refusals that must come before any byte is written, and how stream
 * failures and record locking behave. Most tests build trees with newArray and chain, write them
 * directly or through written, and compare whole bytes or fragments cut out by body. Round-trip
 * tests read the bytes back with readBack and compare the describe output of both trees.
 */
#include "zor/xml/arraywriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/raised.h"
#include "zor/base/array/arrayelementnode.h"
#include "zor/base/io/memorystream.h"
#include "zor/base/record/customizable.h"
#include "zor/base/record/strictreference.h"
#include "zor/base/storage/storablewindowspath.h"
#include "zor/base/storage/temporaryvalue.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/value/referencevalue.h"
#include "zor/base/value/textvalues.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/softwaremodule.h"
#include "zor/xml/records.h"
#include "storedtrees.h"

namespace zor::xml {
namespace {

using base::Array;
using base::SmartPointer;
using base::undefinedIid;
using base::ValueEnum;
using test::describe;
using test::readBack;
using test::written;
using zor::test::raised;

// Reads a data file under the test data directory as raw bytes; if the file cannot be opened the
// stream yields nothing, so the result is empty and the byte comparison fails.
std::string fileBytes(const std::string& name) {
  std::ifstream file(std::string(ZOR_TEST_DATA_DIR) + "/xml/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The document's text after its mark, without the declaration and the comment.
WString body(const std::string& bytes) {
  // Skips the two-byte mark at the front and joins each pair of bytes, low byte first, into one
  // 16-bit unit; a trailing odd byte is dropped.
  WString text;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) | static_cast<std::uint8_t>(bytes[i + 1]) << 8));
  // If "<data" never occurs, find returns npos and substr throws std::out_of_range, so a malformed
  // document fails the test loudly.
  return text.substr(text.find(u"<data"));
}

SmartPointer<Array> newArray() { return SmartPointer<Array>(new Array()); }

// A note whose stored form holds an array besides.
class NoteWithArray : public base::test::Note {
 public:
  using Note::Note;
  // Adds the extra array after the note's own fields, so nesting continues inside the storable's
  // stored form.
  void write(Array& array) override {
    Note::write(array);
    array.addArray(u"extra", extra, undefinedIid);
  }
  SmartPointer<Array> extra;
};

// `count` arrays, each holding the next one.
SmartPointer<Array> chain(int count) {
  // For count 3 this builds root -> a -> b; a count of 1 or less returns one empty array.
  SmartPointer<Array> root = newArray();
  SmartPointer<Array> current = root;
  for (int i = 1; i < count; ++i) {
    SmartPointer<Array> next = newArray();
    // Each next array is added without a name and without notification, so getArray(0u) walks down
    // the chain.
    current->addArray(next, base::noNotification);
    current = next;
  }
  return root;
}

class ArrayWriterTest : public test::StoredTreeTest {};

TEST_F(ArrayWriterTest, WritesTheExampleDocumentByteForByte) {
  SmartPointer<Array> root = newArray();
  root->addInt(u"count", 42, undefinedIid);
  root->addWString(u"a<b", undefinedIid);
  root->addStorable(SmartPointer<base::Storable>(new base::StorableWindowsPath(os::WindowsPath(u"C:\\Data"))),
                    undefinedIid);
  base::SmartPointer<base::StreamBase> stream(new base::MemoryStream(1024));
  ArrayWriter writer(root);
  // The second argument is the comment naming the writing module that ends up in the document.
  writer.write(stream, u"Orva, 1.0.0.0");
  EXPECT_EQ(test::bytesOf(*stream), fileBytes("golden-example.xml"));
  // Both stored versions are read after write has run, because they are worked out while the tree
  // is written.
  EXPECT_EQ(writer.getStoredTargetVersion(), Vrmbc(1, 3, 0, 10));
  EXPECT_EQ(writer.getStoredCurrentVersion(), Vrmbc(1, 4, 1, 53));
  // The root always gets address 1, and every nested array is numbered after it.
  EXPECT_EQ(writer.getAddress(root.getBody()), 1u);
  // The module comment is "Orva, " followed by the dotted version that the module table gives for
  // the index.
  EXPECT_EQ(ArrayWriter::moduleComment(2),
            u"Orva, " + SoftwareModuleTable::version(2).toDottedString());
}

TEST_F(ArrayWriterTest, WritesTheSmallCasesOfTheFormat) {
  // An empty root still gets a full document with its own target version, which differs from the
  // one in the richer tree below.
  EXPECT_EQ(body(written(newArray())),
            u"<data ver=\"0.81.0.0\" scd=\"1.4.1.53\" root=\"1\">\r\n <arr addr=\"1\" size=\"0\"/>\r\n</data>");

  SmartPointer<Array> root = newArray();
  SmartPointer<Array> shared = newArray();
  // The same array is added under two ids, so it is written once and both elements refer to it by
  // address 2.
  root->addArray(u"x", shared, undefinedIid);
  root->addArray(u"y", shared, undefinedIid);
  root->addNil(undefinedIid);
  root->add(std::make_unique<base::Nil>(), undefinedIid);
  // The flags set on element 3 appear as the flags attribute of its nil element.
  root->setFlags(3, 5, undefinedIid);
  // An empty id is written as <id/>; '{' and the accented letter are written as numeric character
  // references.
  root->addWString(u"", u"{\u00e9", undefinedIid);
  // The expected output shows value 3, quantity 7 and flags 1 for this Int.
  root->add(std::make_unique<base::Int>(3, 7, 1), undefinedIid);
  SmartPointer<base::Customizable> record(new base::test::Record());
  // A customizable record added as an array is written as a cus element, and its element holds
  // only the address.
  root->addArray(u"record", SmartPointer<Array>(record.getBody()), undefinedIid);
  EXPECT_EQ(body(written(root)),
            u"<data ver=\"1.0.0.0\" scd=\"1.4.1.53\" root=\"1\">\r\n"
            u" <arr addr=\"1\" size=\"7\">\r\n"
            u"  <elem idx=\"0\">\r\n   <id>x</id>\r\n   <array>2</array>\r\n  </elem>\r\n"
            u"  <elem idx=\"1\">\r\n   <id>y</id>\r\n   <array>2</array>\r\n  </elem>\r\n"
            u"  <elem idx=\"2\">\r\n   <nil/>\r\n  </elem>\r\n"
            u"  <elem idx=\"3\">\r\n   <nil flags=\"5\"/>\r\n  </elem>\r\n"
            u"  <elem idx=\"4\">\r\n   <id/>\r\n   <wstring>&#123;&#233;</wstring>\r\n  </elem>\r\n"
            u"  <elem idx=\"5\">\r\n   <int flags=\"1\" qty=\"7\">3</int>\r\n  </elem>\r\n"
            u"  <elem idx=\"6\">\r\n   <id>record</id>\r\n   <cust>3</cust>\r\n  </elem>\r\n"
            u" </arr>\r\n"
            u" <arr addr=\"2\" size=\"0\" bwp=\"1\"/>\r\n"
            u" <cus addr=\"3\" size=\"0\" uid=\"6356994\" bwp=\"1\"/>\r\n"
            u"</data>");
}

TEST_F(ArrayWriterTest, NumbersInPreOrderAndMarksDuplicateIdentifiers) {
  SmartPointer<Array> root = newArray();
  SmartPointer<Array> a = newArray();
  SmartPointer<Array> b = newArray();
  SmartPointer<Array> c = newArray();
  c->allowDuplicateIds();
  root->addArray(u"a", a, undefinedIid);
  root->addArray(u"c", c, undefinedIid);
  a->addArray(u"b", b, undefinedIid);
  ArrayWriter writer(root);
  base::SmartPointer<base::StreamBase> stream(new base::MemoryStream(1024));
  writer.write(stream, u"");
  // The addresses come in pre-order: root 1, a 2, then b 3 because it sits inside a, and c 4 after
  // a's subtree.
  EXPECT_EQ(writer.getAddress(a.getBody()), 2u);
  EXPECT_EQ(writer.getAddress(b.getBody()), 3u);
  EXPECT_EQ(writer.getAddress(c.getBody()), 4u);
  EXPECT_NE(body(test::bytesOf(*stream)).find(u"<arr addr=\"4\" size=\"0\" bwp=\"1\" duplicateIDs=\"true\"/>"),
            WString::npos);
  // Asking for an array that was never written raises an error rather than returning a number.
  std::optional<Exception> failure = raised([&] { writer.getAddress(newArray().getBody()); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_ObjectAddressNotFound);
}

TEST_F(ArrayWriterTest, TakesTheGreaterReferenceMaximumOnlyWithinTheOwnRelease) {
  // The substitute registry stands in for the version tables while this local is in scope.
  base::VersionTransitionRegistry::Substitute registry;
  std::vector<base::VersionTransition> records = {
      birth(makeUid(0x60, 1), Vrmbc(1, 3, 0, 10), 1),
      birth(makeUid(0x60, 2), Vrmbc(1, 3, 0, 20), 1),
  };
  registry.tables().registerTransitions(records.data(), static_cast<std::int32_t>(records.size()));
  // Registration is closed before the writer looks up maximum versions in the tables.
  registry.tables().closeRegistration(false);
  SmartPointer<Array> root = newArray();
  SmartPointer<Array> first = newArray();
  first->setIdentity(makeUid(0x60, 1));
  SmartPointer<Array> second = newArray();
  second->setIdentity(makeUid(0x60, 2));
  root->addArray(first, undefinedIid);
  root->addArray(second, undefinedIid);
  ArrayWriter writer(root);
  writer.write(SmartPointer<base::StreamBase>(new base::MemoryStream(256)), u"");
  // Both classes are born in release 1.3.0, and the greater build, 20 rather than 10, becomes the
  // stored target version.
  EXPECT_EQ(writer.getStoredTargetVersion(), Vrmbc(1, 3, 0, 20));
}

// What the writer refuses is found before anything reaches the stream.
TEST_F(ArrayWriterTest, ChecksEverythingBeforeTheFirstByte) {
  // Each case pairs a tree with the reason that must appear somewhere in the failure's cause
  // chain.
  struct Case {
    const char* name;
    SmartPointer<Array> root;
    const MessageRecord* reason;
  };
  std::vector<Case> cases;
  {
    SmartPointer<Array> root = newArray();
    SmartPointer<Array> unknown = newArray();
    // This identity has no birth record in the registry, so looking up its maximum version fails.
    unknown->setIdentity(makeUid(0x60, 9));
    // The plain int placed before the bad element shows that the failure still comes before any
    // output.
    root->addInt(u"first", 1, undefinedIid);
    root->addArray(u"unknown", unknown, undefinedIid);
    cases.push_back({"class the registry does not know", root, &base::MSG_MaximumVrmNotFound});
  }
  SmartPointer<Array> outside = newArray();
  SmartPointer<Array> owned = newArray();
  // owned belongs to an array that is not part of the written tree, so its owner has no address.
  outside->addArray(u"owned", owned, undefinedIid);
  {
    SmartPointer<Array> root = newArray();
    root->addArray(u"shared", owned, undefinedIid);
    cases.push_back({"owner outside the tree", root, &MSG_ObjectAddressNotFound});
  }
  {
    SmartPointer<Array> root = newArray();
    root->addInt(u"n", 1, undefinedIid);
    base::ArrayElementReference reference(base::TypeInfo::forType(ValueEnum::Int), base::SharedWStringList(u"n", u"."),
                                          outside.getBody(), 1);
    root->addReference(u"r", reference, undefinedIid);
    cases.push_back({"reference base outside the tree", root, &MSG_ObjectAddressNotFound});
  }
  {
    SmartPointer<Array> root = newArray();
    // A dependency placeholder has no written form.
    root->add(std::make_unique<base::DependencyPlaceholder>(2, base::ArrayDependencyItem::Type::Array), undefinedIid);
    cases.push_back({"a placeholder", root, &MSG_ValueCanNotBeWritten});
  }
  {
    SmartPointer<Array> root = newArray();
    root->addInt(u"n", 1, undefinedIid);
    base::ArrayElementReference reference(base::TypeInfo::forType(ValueEnum::Int),
                                          base::SharedWStringList(u"n", WString(u"\x01", 1)), root.getBody(), 1);
    root->addReference(u"r", reference, undefinedIid);
    cases.push_back({"a separator no attribute can hold", root, &MSG_SeparatorCanNotBeWritten});
  }
  {
    SmartPointer<Array> root = newArray();
    // A single 0xFF byte is not a valid multibyte sequence, so converting it to wide text fails.
    root->add(std::make_unique<base::StringValue>(std::string("\xFF")), undefinedIid);
    cases.push_back({"narrow text that does not convert", root, &MSG_InvalidMultiByte});
  }
  {
    // 514 arrays in a chain: the root holds 513 levels below it.
    SmartPointer<Array> root = chain(514);
    cases.push_back({"arrays nested deeper than the reader takes", root, &base::MSG_ArraysNestedTooDeeply});
  }
  {
    // Met first right below the root, then again five levels further down.
    SmartPointer<Array> root = newArray();
    // shared has 509 levels below it; placed under root at depth 1, its deepest array is at depth
    // 510, which the reader accepts.
    SmartPointer<Array> shared = chain(510);
    root->addArray(u"shared", shared, undefinedIid);
    SmartPointer<Array> path = chain(5);
    root->addArray(u"path", path, undefinedIid);
    SmartPointer<Array> last = path;
    while (last->size() != 0) last = last->getArray(0u);
    // Here shared sits at depth 6, so its deepest array is at 6 + 509 = 515, beyond 512. The depth
    // check must run at every place an array is met, not only the first.
    last->addArray(u"again", shared, undefinedIid);
    cases.push_back({"a deep array met again", root, &base::MSG_ArraysNestedTooDeeply});
  }
  {
    SmartPointer<Array> root = newArray();
    auto* note = new NoteWithArray(u"n");
    // The 512 levels of the chain start below the note's stored form, which is already below the
    // root, so the limit is passed through the storable.
    note->extra = chain(513);
    root->addStorable(u"note", SmartPointer<base::Storable>(note), undefinedIid);
    cases.push_back({"nesting that goes on in a stored form", root, &base::MSG_ArraysNestedTooDeeply});
  }
  SmartPointer<Array> looped = newArray();
  {
    SmartPointer<Array> root = newArray();
    root->addArray(u"looped", looped, undefinedIid);
    looped->addArray(u"inner", chain(2), undefinedIid);
    // The deepest array of inner holds looped again, which closes a cycle looped -> inner -> child
    // -> looped.
    looped->getArray(u"inner")->getArray(0u)->addArray(u"back", looped, undefinedIid);
    cases.push_back({"arrays that hold each other", root, &base::MSG_ArraysHoldEachOther});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    base::SmartPointer<base::StreamBase> stream(new base::MemoryStream(256));
    // This uses the overload taking an int16_t instead of a comment string.
    std::optional<Exception> failure = raised([&] { ArrayWriter(c.root).write(stream, std::int16_t{1}); });
    ASSERT_TRUE(failure.has_value());
    const LogItemBase* innermost = &*failure;
    while (innermost->getCause() != nullptr && innermost->getReason() != c.reason) innermost = innermost->getCause();
    EXPECT_EQ(innermost->getReason(), c.reason);
    // An empty stream shows that every check ran before the first byte was written.
    EXPECT_EQ(stream->getSize(), 0u);
  }
  // Removes the back link so the cycle built for the last case is broken after all cases have run.
  looped->getArray(u"inner")->getArray(0u)->remove(u"back", undefinedIid);
}

// As deep as the reader takes is written and read back.
TEST_F(ArrayWriterTest, WritesTheDeepestTreeTheReaderTakes) {
  // 513 arrays give 512 levels below the root, the deepest that the reader accepts; one more array
  // is refused above.
  SmartPointer<Array> root = chain(513);
  SmartPointer<Array> read = readBack(written(root), 0);
  EXPECT_EQ(describe(*read), describe(*root));
}

// A reference's quantity is that of its type information.
TEST_F(ArrayWriterTest, WritesTheQuantityOfAReference) {
  SmartPointer<Array> root = newArray();
  root->add(u"length", std::make_unique<base::Int>(3, 12, 4), undefinedIid);
  // The type information carries quantity 12, matching the Int's quantity, and the reference
  // writes that quantity.
  base::ArrayElementReference reference(base::TypeInfo::forType(ValueEnum::Int, 12),
                                        base::SharedWStringList(u"length", u"."), root.getBody(), 1);
  // Resolving the link first makes the reference write lnk="true".
  reference.getLinkedItem();
  root->addReference(u"r", reference, undefinedIid);
  const std::string bytes = written(root);
  EXPECT_NE(body(bytes).find(u"<reference qty=\"12\" lnk=\"true\" usg=\"1\">"), WString::npos);
  EXPECT_NE(body(bytes).find(u"<type qty=\"12\">101</type>"), WString::npos);
  SmartPointer<Array> read = readBack(bytes, 0);
  EXPECT_EQ(read->getValue(u"r")->getReference()->getTypeInfo(), base::TypeInfo::forType(ValueEnum::Int, 12));
  EXPECT_EQ(read->getQuantityId(1), 12);
  // Writing the tree read back must give the same bytes again.
  EXPECT_EQ(written(read), bytes);
}

TEST_F(ArrayWriterTest, EscapesTheSeparatorOfAReferencePath) {
  SmartPointer<Array> root = newArray();
  SmartPointer<Array> group = newArray();
  group->addInt(u"leaf", 4, undefinedIid);
  root->addArray(u"group", group, undefinedIid);
  // Not linked: the reference keeps its path with the separator it was given.
  base::ArrayElementReference reference(base::TypeInfo::forType(ValueEnum::Int),
                                        base::SharedWStringList(u"group\"leaf", u"\""), root.getBody(), 1);
  root->addReference(u"r", reference, undefinedIid);
  const std::string bytes = written(root);
  const WString text = body(bytes);
  EXPECT_NE(text.find(u"<reference lnk=\"false\" usg=\"1\">"), WString::npos);
  EXPECT_NE(text.find(u"<item sep=\"&quot;\">group&quot;leaf</item>"), WString::npos);
  SmartPointer<Array> read = readBack(bytes, 0);
  // The path is split on the escaped separator again, so the reference resolves to leaf's value 4.
  EXPECT_EQ(read->getValue(u"r")->toInt(false), 4);
}

class FailingStream : public base::MemoryStream {
 public:
  FailingStream() : MemoryStream(64) {}
  // Every write raises, so the first output attempt ends the write.
  void write(const std::uint8_t*, std::uint32_t) override {
    raise(base::MSG_ErrorWritingStream, base::FNC_write, base::CLS_MemoryStream, "test", 1);
  }
};

TEST_F(ArrayWriterTest, AFailingStreamFailsTheWrite) {
  std::optional<Exception> failure =
      raised([] { ArrayWriter(newArray()).write(SmartPointer<base::StreamBase>(new FailingStream()), u""); });
  ASSERT_TRUE(failure.has_value());
  // The stream's own reason reaches the caller as the outermost reason.
  EXPECT_EQ(failure->getReason(), &base::MSG_ErrorWritingStream);
}

// Keeps whether the record was held for writing when it was written.
class Witness : public base::test::Note {
 public:
  explicit Witness(base::Customizable& record) : record_(record) {}
  void write(Array& array) override {
    // Captures the lock state while the writer is writing storables; the record was added before
    // the witness, so it has already been written by then.
    recordLocked = record_.isWriteLocked();
    Note::write(array);
  }
  bool recordLocked = false;

 private:
  base::Customizable& record_;
};

TEST_F(ArrayWriterTest, HoldsEveryWrittenRecordForWritingUntilTheEnd) {
  SmartPointer<base::Customizable> record(new base::test::Record());
  record->addInt(u"n", 1, undefinedIid);
  SmartPointer<Array> root = newArray();
  root->addArray(u"record", SmartPointer<Array>(record.getBody()), undefinedIid);
  auto* witness = new Witness(*record);
  root->addStorable(u"witness", SmartPointer<base::Storable>(witness), undefinedIid);
  written(root);
  // The record was held for writing while later parts of the tree were written.
  EXPECT_TRUE(witness->recordLocked);
  // After writing, the record is neither locked nor left in an update.
  EXPECT_FALSE(record->isWriteLocked());
  EXPECT_FALSE(record->isUpdating());
}

TEST_F(ArrayWriterTest, WritesTheArraysOfAStoredFormWithoutOwner) {
  class Holder : public base::test::Note {
   public:
    void write(Array& array) override {
      Note::write(array);
      SmartPointer<Array> list = newArray();
      list->addInt(u"i", 1, undefinedIid);
      array.addArray(u"list", list, undefinedIid);
    }
  };
  SmartPointer<Array> root = newArray();
  root->addStorable(u"holder", SmartPointer<base::Storable>(new Holder()), undefinedIid);
  const WString text = body(written(root));
  // The stored form of the holder is written as a sto element at address 2, right after the root.
  EXPECT_NE(text.find(u"<sto addr=\"2\" size=\"3\" uid=\"6356993\">"), WString::npos);
  // The array created inside the stored form, which has no owner in the tree, still gets its own
  // arr element and the next address.
  EXPECT_NE(text.find(u"<arr addr=\"3\" size=\"1\">"), WString::npos);
}

}  // namespace
}  // namespace zor::xml
