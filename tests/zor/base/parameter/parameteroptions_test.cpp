/*
 * Checks that ParameterOptions and the copy made by withEditable share one data array and one unit
 * provider. A provider that is also a counted body gains a reference for each options object that
 * holds it, while a plain UnitProvider is only pointed at. Its unit lookups are never reached
 * here.
 */
#include "zor/base/parameter/parameteroptions.h"

#include <gtest/gtest.h>

#include "zor/base/array/array.h"

namespace zor::base {
namespace {

// Being both a counted body and a UnitProvider lets the options hold a reference to it; both unit
// lookups return empty pointers.
class BodyProvider : public SmartWeakBodyTmpl<Mutex>, public UnitProvider {
 public:
  SmartPointer<Unit> getNominalUnit(QuantityId) override { return SmartPointer<Unit>(); }
  SmartPointer<Unit> getDeviationUnit(QuantityId) override { return SmartPointer<Unit>(); }
};

class PlainProvider : public UnitProvider {
 public:
  SmartPointer<Unit> getNominalUnit(QuantityId) override { return SmartPointer<Unit>(); }
  SmartPointer<Unit> getDeviationUnit(QuantityId) override { return SmartPointer<Unit>(); }
};

TEST(ParameterOptionsTest, CopiesShareDataAndProvider) {
  const SmartPointer<BodyProvider> provider(new BodyProvider());
  const ParameterOptions::SharedData data(new Array());
  const ParameterOptions options(true, false, data, provider.getBody());
  // Two references: the test's own smart pointer and the one the options object took.
  EXPECT_EQ(provider->getReferenceCount(), 2u);

  const ParameterOptions locked = options.withEditable(false);
  EXPECT_FALSE(locked.isEditable());
  EXPECT_FALSE(locked.isVisible());
  EXPECT_EQ(locked.getSharedData().getBody(), data.getBody());
  EXPECT_EQ(locked.getUnitProvider(), provider.getBody());
  EXPECT_TRUE(options.isEditable());
  // The withEditable copy took a third reference to the same provider, and the original keeps its
  // editable flag.
  EXPECT_EQ(provider->getReferenceCount(), 3u);

  // A provider that is no counted body is only pointed at.
  PlainProvider plain;
  const ParameterOptions unowned(true, true, ParameterOptions::SharedData(), &plain);
  EXPECT_EQ(unowned.getUnitProvider(), &plain);
  EXPECT_FALSE(unowned.getSharedData().isValid());
}

}  // namespace
}  // namespace zor::base
