/*
 * Checks the registered debug option list against a fixed table of 53 group and description rows,
 * compared in order. The test calls registration again, then reads the list through
 * debugOptions(). For each entry it checks the text, that the flag pointer is non-null, that the
 * flag starts false, and that no two entries share a flag. It finally pins three positions to
 * named globals in debugoption, so those entries stay tied to the variables other code reads.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "zor/debugoptions.h"

namespace zor {
namespace {

TEST(DebugOptions, ListInRegistrationOrder) {
  struct Row {
    std::u16string group;
    std::u16string description;
  };
  // The rows run in six groups: Debug has 4 rows (indices 0–3), CC 12 (4–15), Program 10 (16–25),
  // Qualification 6 (26–31), Calibration 10 (32–41) and Other 11 (42–52), 53 in all.
  const Row expected[] = {
      {u"Debug", u"Make all events in the eventrouter synchronous (so the stack trace is complete)"},
      {u"Debug", u"Trigger a breakpoint when an Exception is encountered"},
      {u"Debug", u"Send asserts to the log (asynchronously)"},
      {u"Debug", u"Assert in log has a stack trace"},
      {u"CC", u"Output CC curves to console"},
      {u"CC", u"Output traces of CC movements"},
      {u"CC", u"Simulation delay (checked = 1000ms, unchecked = 25ms)"},
      {u"CC", u"Log fork deviation data for locked axis"},
      {u"CC", u"Log Fork Trial Data"},
      {u"CC", u"Log Video Trial Data"},
      {u"CC", u"Log Focus Trace Data"},
      {u"CC", u"Output messages of msk and amplifiers to console"},
      {u"CC", u"Trace tuning data"},
      {u"CC", u"Force amplier off for video measurements"},
      {u"CC", u"Trace touch move distance and velocity"},
      {u"CC", u"Limit maximum CNC-movement properties for development purposes"},
      {u"Program", u"Check the ProgramListView when an event is received"},
      {u"Program", u"Use old touch sphere teacher"},
      {u"Program", u"No traveling salesman to rearrange camera route"},
      {u"Program", u"Do not remove points from placeholder teacher after adding statements"},
      {u"Program", u"Draw ball stylus tip in (teach) 3D view"},
      {u"Program", u"Trace statement iterator information"},
      {u"Program", u"Trace context iterations of processor"},
      {u"Program", u"Trace starter state"},
      {u"Program", u"Trace instructions"},
      {u"Program", u"Use zero as Link Move Settings Blending Tolerance"},
      {u"Qualification", u"Simulate A7 for qualification"},
      {u"Qualification", u"Use old qualification target computation (ball-stylus only)"},
      {u"Qualification", u"Collision detector: Check for collision although penetration exists"},
      {u"Qualification", u"Collision detector: Log (and console out) the created collision trees"},
      {u"Qualification", u"Collision detector: Log (and console out) the collision-grid"},
      {u"Qualification", u"Collision detector: Draw the collision trees in the 3D view"},
      {u"Calibration", u"Allow calibration (fork/stepgauge) regardless of tables"},
      {u"Calibration", u"Allow calibration with unqualified measuring devices"},
      {u"Calibration", u"Use lines of 4 mm for step gauge calibration"},
      {u"Calibration", u"Invert the Z-coordinate of the device position"},
      {u"Calibration", u"Invert the optical axis offset"},
      {u"Calibration", u"Set the missing digital probes equal the first"},
      {u"Calibration", u"Let the old calibration shadow the current"},
      {u"Calibration", u"Check the granite calculation"},
      {u"Calibration", u"Set digital probe trajectory offset increment from 0.1mm to 0.0mm"},
      {u"Calibration", u"Write processed digital probe data after the granite check calculation."},
      {u"Other", u"Write edge data to file"},
      {u"Other", u"Read edge data from file"},
      {u"Other", u"Write frame bitmap and associated data to file"},
      {u"Other", u"Do not compensate when computing a rotation matrix"},
      {u"Other", u"Storage: Log sharing information"},
      {u"Other", u"Storage: Log transition (conversion) information"},
      {u"Other", u"Increase OpenGL resolution (Debug only)"},
      {u"Other", u"Log detailed fit information."},
      {u"Other", u"Favor cone fits that take few iterations."},
      {u"Other", u"Ignore the minimum and maximum width of the UserViewOglWidget."},
      {u"Other", u"Show FCR25 in change rack gallery and support automatic stop disabling (#8571, #9911)."},
  };
  registerDebugOptions();  // a second registration adds nothing
  const std::vector<DebugOption>& options = debugOptions();
  // An ASSERT rather than an EXPECT, because the loop below indexes expected with i, and a longer
  // list would read past the 53 rows of the table.
  ASSERT_EQ(options.size(), 53u);
  std::set<const bool*> flags;
  for (std::size_t i = 0; i < options.size(); ++i) {
    // Tags any failure inside this iteration with the index i, so a mismatch points straight at
    // the row concerned.
    SCOPED_TRACE(i);
    EXPECT_EQ(options[i].group, expected[i].group);
    EXPECT_EQ(options[i].description, expected[i].description);
    // Stops the test here on a null flag, so the dereference on the next line never runs on it.
    ASSERT_NE(options[i].flag, nullptr);
    // Every switch must start off; one that defaults to true fails here.
    EXPECT_FALSE(*options[i].flag);
    // std::set::insert returns false in .second when the pointer is already present, so two
    // options bound to the same bool fail at the second of them.
    EXPECT_TRUE(flags.insert(options[i].flag).second) << "flag shared";
  }

  // The switches that other code reads by name.
  EXPECT_EQ(options[3].flag, &debugoption::assertInLogHasStackTrace);
  // Indices 46 and 47 are the two "Storage:" rows in the Other group (42 + 4 and 42 + 5).
  // Inserting an option before them shifts these positions and breaks this check.
  EXPECT_EQ(options[46].flag, &debugoption::storageLogSharingInformation);
  EXPECT_EQ(options[47].flag, &debugoption::storageLogTransitionInformation);
}

}  // namespace
}  // namespace zor
