// The namespace records of every layer agree with the namespace table of the object factory.
#include "zor/app/records.h"

#include <gtest/gtest.h>

#include <string>

#include "zor/app/install/records.h"
#include "zor/app/installer/records.h"
#include "zor/base/records.h"
#include "zor/globalobjectfactory.h"
#include "zor/math/records.h"
#include "zor/os/records.h"
#include "zor/os/win32/com/records.h"
#include "zor/records.h"
#include "zor/stringconverter.h"
#include "zor/ui/qt/base/records.h"
#include "zor/ui/qt/records.h"
#include "zor/util/records.h"
#include "zor/xml/records.h"

namespace zor {
namespace {

// "NS_" and the qualified name with every "::" written "_".
std::string recordName(const WString& qualified) {
  // Worked example: "zor::base" gives "NS_zor::base", which the loop turns into "NS_zor_base".
  std::string name = "NS_" + StringConverter::toString(qualified);
  // Each search restarts where the last replacement was written; the "_" put there cannot begin
  // another "::", so each separator is replaced exactly once.
  for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at)) name.replace(at, 2, "_");
  return name;
}

// Each record's number must name a namespace in the factory's table, and the record's name must be
// that namespace's name in record form.
TEST(NamespaceRecords, NumbersAndNamesFollowTheNamespaceTable) {
  const NamespaceRecord* records[] = {
      &NS_zor,
      &base::NS_zor_base,
      &math::NS_zor_math,
      &ui::qt::NS_zor_ui_qt,
      &ui::qt::base::NS_zor_ui_qt_base,
      &util::NS_zor_util,
      &xml::NS_zor_xml,
      &os::NS_zor_os,
      &app::NS_zor_app,
      &app::install::NS_zor_app_install,
      &app::installer::NS_zor_app_installer,
      &os::win32::com::NS_zor_os_win32_com,
  };
  for (const NamespaceRecord* record : records) {
    SCOPED_TRACE(record->name);
    const WString qualified = namespaceName(record->number);
    // Checked before the names, so that a number missing from the table shows up as such rather
    // than as a mere name mismatch.
    EXPECT_NE(qualified, u"unknown");
    EXPECT_EQ(record->name, recordName(qualified));
  }
  // The loop only compares names with numbers; these two expectations fix numbers outright.
  EXPECT_EQ(app::NS_zor_app.number, 50);
  EXPECT_EQ(math::NS_zor_math.number, 5);
}

}  // namespace
}  // namespace zor
