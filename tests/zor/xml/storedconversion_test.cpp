// Documents of the base library's classes: every class written and read back unchanged, and documents
// of older data versions converted to the current form when they are read.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "support/raised.h"
#include "zor/base/log/logdataarray.h"
#include "zor/base/parameter/summaryformat.h"
#include "zor/base/record/collectionfacade.h"
#include "zor/base/record/customizable.h"
#include "zor/base/settings/licenseagreementsettings.h"
#include "zor/base/storage/baseclassids.h"
#include "zor/base/storage/classfactory.h"
#include "zor/base/storage/conversionhandler.h"
#include "zor/base/text/namedsetting.h"
#include "zor/translate.h"
#include "storedtrees.h"

namespace zor::xml {
namespace {

using base::Array;
using base::SmartPointer;
using base::Storable;
using test::describe;
using zor::test::raised;

// Reads a test data file whole and in binary mode, so line ends stay as stored; a file that cannot
// be opened yields an empty string.
std::string fixture(const char* name) {
  std::ifstream file(std::filesystem::path(ZOR_TEST_DATA_DIR) / "xml" / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Only the first match of `from` is replaced; when it is missing, the test is marked failed but
// carries on, and the text comes back unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The reason text with its arguments, without the untranslated mark.
WString plainReason(const LogItemBase& item) {
  WString text = item.getReasonText();
  // Only one leading mark is dropped, and an empty text is returned as it is.
  if (!text.empty() && text.front() == untranslatedMarkChar) text.erase(0, 1);
  return text;
}

// The registry holds the base library's transitions, and the global object factory makes its
// classes.
class BaseDocumentTest : public ::testing::Test {
 protected:
  // The factory is registered once per suite, before any test makes or reads objects by class id.
  static void SetUpTestSuite() { base::registerClassFactory(); }

  void SetUp() override {
    // Each test registers the whole base table into its own substitute registry and closes
    // registration only afterwards, so every read in the test sees all base transitions.
    const std::span<base::VersionTransition> table = base::baseTransitionTable();
    registry_.tables().registerTransitions(table.data(), static_cast<std::int32_t>(table.size()));
    registry_.tables().closeRegistration(false);
  }

  // Each call parses into a fresh root with mode 0, and all reads of one test log into the
  // fixture's single log; `handler` stays null unless a test passes one.
  SmartPointer<Array> read(const std::string& bytes, base::ConversionHandler* handler = nullptr) {
    SmartPointer<Array> root;
    return ArrayReader::readFromStream(root, test::streamOf(bytes), 0, handler, log_, base::ConversionExtra());
  }

  base::VersionTransitionRegistry::Substitute registry_;
  SmartPointer<base::LogSequence> log_{new base::LogHistory(2000)};
};

// The stored form of a made object: its own array for a storable or log data, the record itself.
SmartPointer<Array> storedFormOf(Identifiable& object) {
  // The order matters: a storable is tried first, then log data, and anything else must be a
  // record, or the reference cast throws std::bad_cast. A record is wrapped as itself, so its
  // stored form shares the object.
  if (auto* storable = dynamic_cast<Storable*>(&object)) return storable->toArray();
  if (auto* data = dynamic_cast<base::LogDataArray*>(&object)) return data->toArray();
  return SmartPointer<Array>(&dynamic_cast<base::Customizable&>(object));
}

// Holds a made object in a smart pointer of its kind.
struct Made {
  // Exactly one of the three members takes the new object, in the same order that object() reads
  // them back; an object that is neither storable nor record, such as log data, is owned by
  // `data`.
  explicit Made(Uid uid) {
    Identifiable* made = base::createObject(uid);
    if (auto* storable = dynamic_cast<Storable*>(made)) {
      this->storable = SmartPointer<Storable>(storable);
      // A collection facade holds no collection until it is read or initialised.
      if (auto* facade = dynamic_cast<base::CollectionFacade*>(storable)) facade->initialize(u"Element");
    } else if (auto* record = dynamic_cast<base::Customizable*>(made)) {
      this->record = SmartPointer<Array>(record);
    } else {
      data.reset(made);
    }
  }
  Identifiable& object() {
    if (storable.isValid()) return *storable;
    if (record.isValid()) return dynamic_cast<Identifiable&>(*record);
    return *data;
  }
  SmartPointer<Storable> storable;
  SmartPointer<Array> record;
  std::unique_ptr<Identifiable> data;
};

// Runs the check; a zor::Exception fails it with its text.
void checked(const std::function<void()>& check) {
  // Only zor::Exception becomes a failure carrying its text, so the loop over class ids moves on
  // to the next id; any other exception is left to the test framework.
  try {
    check();
  } catch (const Exception& failure) {
    ADD_FAILURE() << StringConverter::toString(failure.toString());
  }
}

// Each class is made by the factory, written, read back and written again, and the two byte
// strings must be equal.
TEST_F(BaseDocumentTest, EveryClassWritesTheSameDocumentAfterARead) {
  for (Uid uid : base::test::baseClassIds()) {
    SCOPED_TRACE(uid);
    checked([&] {
      Made made(uid);
      const std::string first = test::written(storedFormOf(made.object()));
      SmartPointer<Array> stored = read(first);
      std::string second;
      // A record root comes out of the reader already built as its class, while other roots come
      // out as plain arrays that a fresh object has to read.
      if (stored->isKindOf(base::classid::Customizable)) {
        // A record root comes back as the record made by the factory.
        EXPECT_EQ(stored->getIdentity(), uid);
        second = test::written(stored);
      } else {
        Made again(uid);
        // At most one of these two applies, because records took the branch above.
        if (again.storable.isValid()) again.storable->read(*stored, false);
        if (again.data != nullptr) dynamic_cast<base::LogDataArray&>(*again.data).read(*stored, false);
        // The document is gone once its object has read it.
        stored.release();
        second = test::written(storedFormOf(again.object()));
      }
      EXPECT_EQ(first, second);
    });
  }
}

TEST_F(BaseDocumentTest, ADocumentOfEveryClassReadsBackAsTheSameObjects) {
  SmartPointer<Array> root(new Array());
  // The objects are kept in the order they enter the root, so index i of the tree that is read
  // back matches objects[i].
  std::vector<Made> objects;
  for (Uid uid : base::test::baseClassIds()) objects.emplace_back(uid);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    Made& made = objects[i];
    const WString id = u"0x" + StringConverter::uintToHexWString(made.object().getClassId(), true, 8);
    if (made.storable.isValid()) {
      // Storables go in as storables and everything else as its stored array, so both kinds come
      // back at the indexes where they went in.
      root->addStorable(id, made.storable, base::undefinedIid);
    } else {
      root->addArray(id, storedFormOf(made.object()), base::undefinedIid);
    }
  }
  const std::string bytes = test::written(root);
  SmartPointer<Array> stored = read(bytes);
  // Asserted so that the indexes below stay in range.
  ASSERT_EQ(stored->size(), objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const Uid uid = objects[i].object().getClassId();
    SCOPED_TRACE(uid);
    if (objects[i].storable.isValid()) {
      SmartPointer<Storable> storable = stored->getStorable(static_cast<std::uint32_t>(i));
      EXPECT_EQ(storable->getClassId(), uid);
    } else {
      SmartPointer<Array> array = stored->getArray(static_cast<std::uint32_t>(i));
      EXPECT_EQ(array->getIdentity(), uid);
      // A non-storable comes back as a record exactly when it was made as one; log data stays a
      // plain array.
      EXPECT_EQ(array->isKindOf(base::classid::Customizable), objects[i].record.isValid());
    }
  }
  // The tree that is read must describe the same as the original, and writing it again must give
  // the same bytes.
  EXPECT_EQ(describe(*stored), describe(*root));
  EXPECT_EQ(test::written(stored), bytes);
}

TEST_F(BaseDocumentTest, ACollectionFacadeWithoutItsCollectionIsRefused) {
  // A facade stored with a nil "collection"; the second document points that element at array 3
  // instead, an empty plain array added after the storable.
  const std::string nil = R"(<?xml version="1.0" encoding="UTF-8"?>
<data ver="1.4.0.27" scd="1.4.1.53" root="1">
 <arr addr="1" size="1">
  <elem idx="0">
   <id>dimensions</id>
   <storable>2</storable>
  </elem>
 </arr>
 <sto addr="2" size="1" uid="131191">
  <elem idx="0">
   <id>collection</id>
   <nil/>
  </elem>
 </sto>
</data>)";
  const std::string plainArray =
      replaced(replaced(nil, "<nil/>", "<array>3</array>"), "</sto>", "</sto>\n <arr addr=\"3\" size=\"0\"/>");
  for (const std::string& document : {nil, plainArray}) {
    // Both documents fail while being read, and the outer exception carries MSG_IncompatibleTypes
    // as its cause.
    std::optional<Exception> failure = raised([&] { read(document); });
    ASSERT_TRUE(failure.has_value());
    ASSERT_NE(failure->getCause(), nullptr);
    EXPECT_EQ(failure->getCause()->getReason(), &base::MSG_IncompatibleTypes);
  }
}

TEST_F(BaseDocumentTest, AnOldDocumentIsReadInTheCurrentForm) {
  SmartPointer<Array> converted = read(fixture("settings-1.4.0.25.xml"));
  SmartPointer<Array> current = read(fixture("settings-current.xml"));
  EXPECT_EQ(describe(*converted), describe(*current));
  // The logging parameter is built as a file parameter, and the conversion gives it an
  // "emptyAllowed" entry.
  SmartPointer<Storable> parameter = converted->getStorable(u"logging");
  EXPECT_EQ(parameter->getClassId(), base::classid::WindowsFileParameter);
  EXPECT_TRUE(parameter->toArray()->contains(u"emptyAllowed"));
}

TEST_F(BaseDocumentTest, AnOldLicenceRecordTakesBothOfItsStepsAndIsReadAsTheRecord) {
  SmartPointer<Array> converted = read(fixture("licence-1.3.0.170.xml"));
  SmartPointer<Array> licence = converted->getArray(u"licence");
  ASSERT_TRUE(licence.isValid());
  EXPECT_NE(dynamic_cast<base::LicenseAgreementSettings*>(licence.getBody()), nullptr);

  // The current form: the module became product keys, its release candidate the release state.
  SmartPointer<Array> current(new Array());
  SmartPointer<base::LicenseAgreementSettings> record(new base::LicenseAgreementSettings());
  // These fields and values must be the ones the two steps produce from the fixture, and in the
  // same order, because describe() compares entries position by position.
  record->addBool(u"show", false, base::noNotification);
  record->addInt(u"productId", 17, base::noNotification);
  record->addUChar(u"productV", 2, base::noNotification);
  record->addUChar(u"productR", 5, base::noNotification);
  record->addUChar(u"productM", 1, base::noNotification);
  record->addInt(u"productPhase", 3, base::noNotification);
  record->addInt(u"productReleaseState", 1, base::noNotification);
  // The record is added as an array over the same body, the form in which the reader returns it.
  current->addArray(u"licence", SmartPointer<Array>(record.getBody()), base::undefinedIid);
  EXPECT_EQ(describe(*converted), describe(*current));
  // The converted record summarises like a current one.
  EXPECT_TRUE(dynamic_cast<base::LicenseAgreementSettings&>(*licence).getSummaryFormat().isValid());
}

TEST_F(BaseDocumentTest, AnOldDocumentThatAListenerRefusesIsNotRead) {
  struct Refusing {
    // Counts every event and answers each one with false, which refuses the conversion.
    bool onEvent(base::ConversionEvent& event) {
      ++events;
      event.setAnswer(false);
      return true;
    }
    int events = 0;
  } refusing;
  base::ConversionHandler handler;
  handler.addListener(&refusing, &Refusing::onEvent);
  SmartPointer<base::ArrayProducer> producer;
  // This only parses, so the conversion runs, and is refused, inside getItemValue below.
  ArrayReader::parseToProducer(producer, test::streamOf(fixture("settings-1.4.0.25.xml")), 0, &handler, log_,
                               base::ConversionExtra());
  // Both attempts must fail for the same reason and leave the root unset.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SmartPointer<Array> root;
    std::optional<Exception> failure =
        raised([&] { producer->getItemValue(root, &handler, log_, base::ConversionExtra()); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &base::MSG_ConversionAborted);
    EXPECT_EQ(plainReason(*failure), u"Conversion aborted.");
    EXPECT_FALSE(root.isValid());
  }
  // The question and the report of the refusal, once: the second attempt only repeats the failure.
  EXPECT_EQ(refusing.events, 2);
  // No object was made from the half-converted arrays.
  EXPECT_FALSE(producer->getList()->findStorable(2).isValid());
}

TEST_F(BaseDocumentTest, AFileParameterOlderThanItsLastImpossibleStepCannotBeRead) {
  // Moving "ver" and "scd" back puts the logging file parameter before a step that cannot be
  // converted.
  const std::string old =
      replaced(replaced(fixture("settings-1.4.0.25.xml"), "ver=\"1.4.0.25\"", "ver=\"1.3.0.150\""), "scd=\"1.4.0.30\"",
               "scd=\"1.3.0.160\"");
  std::optional<Exception> failure = raised([&] { read(old); });
  ASSERT_TRUE(failure.has_value());
  // The outer reason only says that the data could not be built; the conversion's reason is its
  // cause, and the support address is appended to that cause's text.
  EXPECT_EQ(failure->getReason(), &base::MSG_UnableToConstructData);
  ASSERT_NE(failure->getCause(), nullptr);
  EXPECT_EQ(failure->getCause()->getReason(), &base::MSG_ImpossibleConversion);
  EXPECT_EQ(plainReason(*failure->getCause()),
            u"Impossible conversion. Please send the data file to " + base::namedsettings::supportAddress.getValue());
}

TEST_F(BaseDocumentTest, ADocumentOfANewerVersionIsRefused) {
  // Only the "ver" attribute changes, to a version above the current one.
  const std::string newer = replaced(fixture("settings-current.xml"), "ver=\"1.4.0.27\"", "ver=\"1.4.1.60\"");
  std::optional<Exception> failure = raised([&] { read(newer); });
  ASSERT_TRUE(failure.has_value());
  ASSERT_NE(failure->getCause(), nullptr);
  EXPECT_EQ(failure->getCause()->getReason(), &base::MSG_IncompatibleDataVersion);
  // Accepted, it is read as it is.
  base::ConversionHandler lenient(true, false);
  // Since only the version differs, the newer document read with the lenient handler must describe
  // the same tree as the current fixture.
  EXPECT_EQ(describe(*read(newer, &lenient)), describe(*read(fixture("settings-current.xml"))));
}

}  // namespace
}  // namespace zor::xml
