// Settings records written as XML documents and read back as records of their class.
#include <gtest/gtest.h>

#include <vector>

#include "storedtrees.h"
#include "zor/base/parameter/summaryformat.h"
#include "zor/base/record/collection.h"
#include "zor/base/record/simplenamegenerator.h"
#include "zor/base/settings/ansitimecustomizable.h"
#include "zor/base/settings/colorctm.h"
#include "zor/base/settings/dimensionsettingscollection.h"
#include "zor/base/settings/dimensionsettingselement.h"
#include "zor/base/settings/licenseagreementsettings.h"
#include "zor/base/settings/regionaloptions.h"
#include "zor/base/settings/translationtable.h"
#include "zor/base/storage/classfactory.h"

namespace zor::xml {
namespace {

namespace classid = base::classid;
using base::Array;
using base::Customizable;
using base::noNotification;
using base::SmartPointer;
using test::describe;
using test::readBack;
using test::written;

// Each test writes a record to XML and reads it back, against a version registry filled for the
// classes these tests use.
class SettingsRoundTrip : public ::testing::Test {
 protected:
  // Registers the class factory once for the whole suite, before any test reads records back by
  // class id.
  static void SetUpTestSuite() { base::registerClassFactory(); }

  void SetUp() override {
    for (Uid uid : {classid::Structured, classid::TranslationTable, classid::RegionalOptions,
                    classid::LicenseAgreementSettings, classid::DimensionCtm, classid::DimensionDisplayCtm,
                    classid::DimensionSettingsElement, classid::ColorCtm, classid::AnsiTimeCustomizable,
                    classid::Collection, classid::DimensionSettingsCollection, classid::SimpleNameGenerator}) {
      base::VersionTransition birth;
      birth.kind = base::transitionkind::Birth;
      birth.uid = uid;
      birth.vrm = Vrmbc(1, 0, 0, 0);
      birth.sub = 1;
      births_.push_back(birth);
    }
    // births_ is a member, so the array passed by pointer lives as long as registry_.
    registry_.tables().registerTransitions(births_.data(), static_cast<std::int32_t>(births_.size()));
    registry_.tables().closeRegistration(false);
  }

  // The record written and read back: the same members, as a record of the same class.
  template <class Record>
  SmartPointer<Record> roundTrip(const SmartPointer<Record>& record) {
    // The record is written as the first entry and read back from index 0.
    SmartPointer<Array> read = readBack(written(SmartPointer<Array>(record.getBody())), 0);
    // describe compares the members, and the class id check makes sure no plain Array came back in
    // place of the subclass.
    EXPECT_EQ(describe(*read), describe(*record));
    EXPECT_EQ(read->getClassId(), record->getClassId());
    auto* typed = dynamic_cast<Record*>(read.getBody());
    if (typed == nullptr) {
      ADD_FAILURE() << "read back as class " << read->getClassId();
      // After recording the failure, a default record is returned so callers can keep
      // dereferencing the result without crashing.
      return SmartPointer<Record>(new Record());
    }
    return SmartPointer<Record>(typed);
  }

 private:
  base::VersionTransitionRegistry::Substitute registry_;
  std::vector<base::VersionTransition> births_;
};

TEST_F(SettingsRoundTrip, TranslationTable) {
  SmartPointer<base::TranslationTable> table(
      new base::TranslationTable(u"de", u"Deutsch", FinalizedVrmbc(Vrmbc(1, 4, 1, 54), 2)));
  // Both entries share the phrase "Yes"; both must survive.
  for (const char16_t* translation : {u"Ja", u"Jawohl"}) {
    SmartPointer<Array> entry(new Array());
    entry->addWString(u"Phrase", u"Yes", noNotification);
    entry->addWString(u"Translation", translation, noNotification);
    table->getArray(u"Table")->addArray(u"entry", entry, noNotification);
  }
  SmartPointer<base::TranslationTable> read = roundTrip(table);
  // Repeated ids are allowed in Table, which is why two entries with the same phrase are kept.
  EXPECT_FALSE(read->getArray(u"Table")->requiresUniqueIds());
  EXPECT_EQ(read->getArray(u"Table")->size(), 2u);
  // The four-part version and its flag 2 come back as written.
  EXPECT_EQ(read->getVersion().toStringWithFlag(), u"1.4.1-54-2");
}

TEST_F(SettingsRoundTrip, RegionalOptions) {
  SmartPointer<base::RegionalOptions> options(new base::RegionalOptions(base::RegionalValues{-1, -1, -1, -1, -1, 1, -1, -1}));
  SmartPointer<base::RegionalOptions> read = roundTrip(options);
  // The single value set to 1 and one left at -1 are checked after reading.
  EXPECT_EQ(read->getInt(u"DateTimeSeparator"), 1);
  EXPECT_EQ(read->getInt(u"RegionNumber"), -1);
}

TEST_F(SettingsRoundTrip, LicenseAgreementSettings) {
  SmartPointer<base::LicenseAgreementSettings> settings(new base::LicenseAgreementSettings());
  settings->addBool(u"show", false, noNotification);
  settings->addInt(u"productId", 6, noNotification);
  settings->addUChar(u"productV", 1, noNotification);
  settings->addUChar(u"productR", 2, noNotification);
  settings->addUChar(u"productM", 3, noNotification);
  settings->addInt(u"productPhase", 3, noNotification);
  settings->addInt(u"productReleaseState", 1, noNotification);
  SmartPointer<base::LicenseAgreementSettings> read = roundTrip(settings);
  EXPECT_FALSE(read->getBool(u"show"));
  // The summary format must still be valid on the record read back.
  EXPECT_TRUE(read->getSummaryFormat().isValid());
}

TEST_F(SettingsRoundTrip, TimeAndColour) {
  AnsiTime invalid;
  invalid.invalidate();
  // A valid time and an invalidated one both keep their validity through the round trip.
  EXPECT_TRUE(roundTrip(SmartPointer<base::AnsiTimeCustomizable>(new base::AnsiTimeCustomizable(AnsiTime(1211025600))))
                  ->isTimeValid());
  EXPECT_FALSE(roundTrip(SmartPointer<base::AnsiTimeCustomizable>(new base::AnsiTimeCustomizable(invalid)))->isTimeValid());

  SmartPointer<base::ColorCtm> color(new base::ColorCtm());
  color->initialise(base::Color(255, 128, 0));
  // The middle component of the colour, 128, is read back as Green.
  EXPECT_EQ(roundTrip(color)->getUChar(u"Green", 0), 128);
}

TEST_F(SettingsRoundTrip, DimensionSettings) {
  SmartPointer<base::DimensionSettingsElement> settings(new base::DimensionSettingsElement());
  // Defaults fill the element, so the checks below test default settings that survived the round
  // trip.
  settings->setDefaults();
  SmartPointer<base::DimensionSettingsElement> read = roundTrip(settings);
  EXPECT_EQ(read->getDisplaySettings(9)->getMember(true)->getClassId(), classid::DimensionCtm);
  const SmartPointer<base::Unit> unit = read->getNominalUnit(8);
  EXPECT_EQ(unit->getQuantityId(), 8);
  EXPECT_EQ(unit->getId(), 13);
  EXPECT_EQ(unit->getPrecision(), 4);
}

TEST_F(SettingsRoundTrip, DimensionSettingsCollection) {
  SmartPointer<base::DimensionSettingsCollection> collection(new base::DimensionSettingsCollection());
  collection->initialize(u"Settings");
  // The collection is stored as a member of a plain Array rather than passed to roundTrip.
  SmartPointer<Array> root(new Array());
  root->addStorable(u"dimensions", SmartPointer<base::Storable>(collection.getBody()), noNotification);
  SmartPointer<Array> read = readBack(written(root), 0);
  EXPECT_EQ(describe(*read), describe(*root));
  SmartPointer<base::Storable> storable = read->getStorable(u"dimensions");
  ASSERT_EQ(storable->getClassId(), classid::DimensionSettingsCollection);
  auto& facade = dynamic_cast<base::DimensionSettingsCollection&>(*storable);
  // initialize gives the collection one element, which must still be there after reading.
  ASSERT_EQ(facade.getElementCount(), 1u);
  auto& element = dynamic_cast<base::DimensionSettingsElement&>(*facade.getElement(0));
  EXPECT_EQ(element.getNominalUnit(9)->getId(), 1);
}

}  // namespace
}  // namespace zor::xml
