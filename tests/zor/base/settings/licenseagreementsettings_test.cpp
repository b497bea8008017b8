/*
 * Checks LicenseAgreementSettings, a record whose summary combines its yes/no "show" answer with a
 * product name and version built from the stored product fields. It also checks that a combination
 * of product fields forming no valid version is refused, that "show" is offered as a parameter,
 * and that the record survives a round trip through its stored form. Each test builds its record
 * through settings() and inspects it through the shared settings fixtures.
 */
#include "zor/base/settings/licenseagreementsettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settingsfixtures.h"
#include "support/raised.h"
#include "zor/base/parameter/boolparameter.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/translate.h"

namespace zor::base {
namespace {

using namespace test;  // the settings fixtures
using zor::test::argumentsOf;
using zor::test::raised;

// The product fields in the order settings() stores them: productId, productV, productR, productM,
// productPhase and productReleaseState.
struct Product {
  std::int32_t id;
  std::uint8_t v, r, m;
  std::int32_t phase;
  std::int32_t state;
};

// A record filled as a reader fills it, then tracked.
SmartPointer<LicenseAgreementSettings> settings(bool show, const Product& product) {
  // Every member is added with noNotification, so filling the record announces nothing, as when a
  // reader fills it.
  SmartPointer<LicenseAgreementSettings> record(new LicenseAgreementSettings());
  record->addBool(u"show", show, noNotification);
  record->addInt(u"productId", product.id, noNotification);
  record->addUChar(u"productV", product.v, noNotification);
  record->addUChar(u"productR", product.r, noNotification);
  record->addUChar(u"productM", product.m, noNotification);
  record->addInt(u"productPhase", product.phase, noNotification);
  record->addInt(u"productReleaseState", product.state, noNotification);
  // Marking the record modified only after all seven members exist leaves it in the state a
  // freshly read record is tracked in.
  record->setModified();
  return record;
}

// Traced from the cases: id 6 names "Report Designer". State 100 adds nothing after "1.2.3", state
// 1 adds " RC1", and state 0 adds "-0" plus a Greek letter chosen by the phase: phase 3 gives γ
// and phase 2 gives β.
TEST(LicenseAgreementSettings, SummarisesTheAnswerWithItsProductAndVersion) {
  struct Case {
    bool show;
    Product product;
    const char16_t* summary;
  };
  const std::vector<Case> cases{
      {true, {6, 1, 2, 3, 3, 100}, u"Yes (Report Designer 1.2.3)"},
      {false, {6, 1, 2, 3, 3, 1}, u"No (Report Designer 1.2.3 RC1)"},
      {true, {6, 1, 2, 3, 3, 0}, u"Yes (Report Designer 1.2.3-0 \u03B3)"},
      {true, {2, 1, 4, 0, 2, 0}, u"Yes (Orvanta 1.4.0-0 \u03B2)"},
      // Two records one after the other each show their own product.
      {false, {4, 2, 0, 1, 3, 100}, u"No (Installer 2.0.1)"},
  };
  for (const Case& entry : cases) {
    // The release state is streamed so a failure shows which case broke.
    EXPECT_EQ(summaryOf(settings(entry.show, entry.product)), entry.summary) << entry.product.state;
  }
}

// Names are shown as they are, even with what looks like a placeholder in them.
TEST(LicenseAgreementSettings, ShowsNamesAsTheyAre) {
  // The translation contains %3 and %1, yet the expected summary keeps them literally. The
  // language is reset before the check, so the added translation reaches no later test even if the
  // expectation fails.
  addTranslation(u"Report Designer", u"Berichte %3 und %1");
  const WString summary = summaryOf(settings(true, {6, 1, 2, 3, 3, 100}));
  resetLanguage();
  EXPECT_EQ(summary, u"Yes (Berichte %3 und %1 1.2.3)");
}

TEST(LicenseAgreementSettings, RefusesAStoredProductVersionThatCannotBe) {
  // Each of these field combinations is refused: phase 2 with state 1, phase 0 with state 100, and
  // id 70000 with state 0.
  for (const Product& product : {Product{6, 1, 2, 3, 2, 1}, Product{6, 1, 2, 3, 0, 100}, Product{70000, 1, 2, 3, 3, 0}}) {
    SmartPointer<LicenseAgreementSettings> record = settings(true, product);
    // Building the record succeeds; the refusal only surfaces when the summary format is asked
    // for, and raised() returns the thrown Exception or nothing.
    std::optional<Exception> failure = raised([&] { record->getSummaryFormat(); });
    // ASSERT rather than EXPECT, so that failure-> is never reached on an empty optional.
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->getReason(), &MSG_InvalidStoredProductVersion);
    EXPECT_EQ(failure->getType(), logtype::Error);
    EXPECT_EQ(argumentsOf(*failure).size(), 3u);
  }
}

// describe() ends each line with "e" when the parameter is editable and "v" when it is visible.
// Neither line has "v", and the first ParameterOptions flag switches "e" on and off.
TEST(LicenseAgreementSettings, OffersAnInvisibleShowParameter) {
  SmartPointer<LicenseAgreementSettings> record = settings(true, {6, 1, 2, 3, 3, 100});
  const SmartPointer<ParameterSet> set = parametersOf(*record, ParameterOptions(true, true));
  EXPECT_EQ(describe(*set), std::vector<std::string>{"BoolParameter show|\uE000|\uE000|e"});
  SmartPointer<Parameter> show = set->getParameter(0);
  EXPECT_TRUE(show->getDefaultValue()->toBool(false));
  // The value list holds "No" at index 0 and "Yes" at index 1, and the default is true.
  EXPECT_EQ(show->getValueList()->getId(0), u"No");
  EXPECT_EQ(show->getValueList()->getId(1), u"Yes");

  EXPECT_EQ(describe(*parametersOf(*record, ParameterOptions(false, true))),
            std::vector<std::string>{"BoolParameter show|\uE000|\uE000|"});
}

TEST(LicenseAgreementSettings, GoesThroughItsStoredFormAndBack) {
  // The stored form lists the seven members in the order settings() added them. Reading them back
  // silently leaves the copy unmodified, and its summary is rebuilt from the stored fields.
  SmartPointer<LicenseAgreementSettings> record = settings(false, {6, 1, 2, 3, 3, 1});
  const SmartPointer<Array> form = storedForm(*record);
  EXPECT_EQ(layoutOf(*form), (std::vector<std::string>{"show:Bool", "productId:Int", "productV:UChar",
                                                       "productR:UChar", "productM:UChar", "productPhase:Int",
                                                       "productReleaseState:Int"}));
  SmartPointer<LicenseAgreementSettings> read = readBack<LicenseAgreementSettings>(*form);
  EXPECT_FALSE(read->isModified());
  EXPECT_EQ(summaryOf(read), u"No (Report Designer 1.2.3 RC1)");
  EXPECT_EQ(read->getClassId(), 0x20079);
  EXPECT_EQ(read->getClassName(), u"LicenseAgreementSettings");
}

}  // namespace
}  // namespace zor::base
