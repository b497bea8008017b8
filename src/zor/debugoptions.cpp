/*
 * Defines the developer switches and builds, once, the list that describes them: each list entry
 * points at one of the global flags together with its group and description, so a settings view
 * can toggle the flag through the pointer while other code reads the variable by name. The list is
 * filled lazily through registerDebugOptions, which debugOptions calls before returning it, and
 * entries keep the order of the add calls in appendAll.
 */
#include "zor/debugoptions.h"

namespace zor {

namespace debugoption {

// Each switch starts false and nothing in this file sets one; the list entries point at these
// variables, so writing through an entry changes what readers of the name see.
bool synchronousEventRouter = false;
bool breakOnException = false;
bool assertsToLog = false;
bool assertInLogHasStackTrace = false;

bool ccCurvesToConsole = false;
bool ccMovementTraces = false;
bool ccSimulationDelay = false;
bool ccForkDeviationData = false;
bool ccForkTrialData = false;
bool ccVideoTrialData = false;
bool ccFocusTraceData = false;
bool ccMskAmplifierMessages = false;
bool ccTuningData = false;
bool ccAmplifierOffForVideo = false;
bool ccTouchMoveTrace = false;
bool ccLimitCncMovement = false;

bool programCheckListView = false;
bool programOldTouchSphereTeacher = false;
bool programNoTravelingSalesman = false;
bool programKeepPlaceholderPoints = false;
bool programDrawBallStylusTip = false;
bool programTraceStatementIterator = false;
bool programTraceContextIterations = false;
bool programTraceStarterState = false;
bool programTraceInstructions = false;
bool programZeroBlendingTolerance = false;

// The collision switches sit here because appendAll files them under the Qualification group, not
// a group of their own.
bool qualificationSimulateA7 = false;
bool qualificationOldTargetComputation = false;
bool collisionCheckDespitePenetration = false;
bool collisionLogTrees = false;
bool collisionLogGrid = false;
bool collisionDrawTrees = false;

bool calibrationRegardlessOfTables = false;
bool calibrationUnqualifiedDevices = false;
bool calibrationStepGaugeLines4mm = false;
bool calibrationInvertDeviceZ = false;
bool calibrationInvertOpticalAxisOffset = false;
bool calibrationMissingProbesEqualFirst = false;
bool calibrationOldShadowsCurrent = false;
bool calibrationCheckGranite = false;
bool calibrationZeroTrajectoryOffsetIncrement = false;
bool calibrationWriteProbeDataAfterGranite = false;

bool writeEdgeData = false;
bool readEdgeData = false;
bool writeFrameBitmap = false;
bool noRotationCompensation = false;
bool storageLogSharingInformation = false;
bool storageLogTransitionInformation = false;
bool increaseOpenGlResolution = false;
bool logDetailedFitInformation = false;
bool favorFastConeFits = false;
bool ignoreUserViewWidgetWidth = false;
bool showFcr25InChangeRack = false;

}  // namespace debugoption

namespace {

// A function-local static is built on first call, so the list exists even when
// registerDebugOptions runs during another file's static initialization, whatever the order in
// which translation units are initialized.
std::vector<DebugOption>& list() {
  static std::vector<DebugOption> options;
  return options;
}

// The entry keeps the flag's address and the two string pointers; every caller passes string
// literals and these globals, which live for the whole process, so the stored pointers never
// dangle.
void add(bool& flag, const char16_t* group, const char16_t* description) {
  list().push_back(DebugOption{&flag, group, description});
}

void appendAll() {
  using namespace debugoption;

  // group is reassigned before each block; each add takes whatever group is current, so a switch
  // added after a reassignment lands in the new group.
  const char16_t* group = u"Debug";
  add(synchronousEventRouter, group, u"Make all events in the eventrouter synchronous (so the stack trace is complete)");
  add(breakOnException, group, u"Trigger a breakpoint when an Exception is encountered");
  add(assertsToLog, group, u"Send asserts to the log (asynchronously)");
  add(assertInLogHasStackTrace, group, u"Assert in log has a stack trace");

  group = u"CC";
  add(ccCurvesToConsole, group, u"Output CC curves to console");
  add(ccMovementTraces, group, u"Output traces of CC movements");
  add(ccSimulationDelay, group, u"Simulation delay (checked = 1000ms, unchecked = 25ms)");
  add(ccForkDeviationData, group, u"Log fork deviation data for locked axis");
  add(ccForkTrialData, group, u"Log Fork Trial Data");
  add(ccVideoTrialData, group, u"Log Video Trial Data");
  add(ccFocusTraceData, group, u"Log Focus Trace Data");
  add(ccMskAmplifierMessages, group, u"Output messages of msk and amplifiers to console");
  add(ccTuningData, group, u"Trace tuning data");
  add(ccAmplifierOffForVideo, group, u"Force amplier off for video measurements");
  add(ccTouchMoveTrace, group, u"Trace touch move distance and velocity");
  add(ccLimitCncMovement, group, u"Limit maximum CNC-movement properties for development purposes");

  group = u"Program";
  add(programCheckListView, group, u"Check the ProgramListView when an event is received");
  add(programOldTouchSphereTeacher, group, u"Use old touch sphere teacher");
  add(programNoTravelingSalesman, group, u"No traveling salesman to rearrange camera route");
  add(programKeepPlaceholderPoints, group, u"Do not remove points from placeholder teacher after adding statements");
  add(programDrawBallStylusTip, group, u"Draw ball stylus tip in (teach) 3D view");
  add(programTraceStatementIterator, group, u"Trace statement iterator information");
  add(programTraceContextIterations, group, u"Trace context iterations of processor");
  add(programTraceStarterState, group, u"Trace starter state");
  add(programTraceInstructions, group, u"Trace instructions");
  add(programZeroBlendingTolerance, group, u"Use zero as Link Move Settings Blending Tolerance");

  group = u"Qualification";
  add(qualificationSimulateA7, group, u"Simulate A7 for qualification");
  add(qualificationOldTargetComputation, group, u"Use old qualification target computation (ball-stylus only)");
  add(collisionCheckDespitePenetration, group, u"Collision detector: Check for collision although penetration exists");
  add(collisionLogTrees, group, u"Collision detector: Log (and console out) the created collision trees");
  add(collisionLogGrid, group, u"Collision detector: Log (and console out) the collision-grid");
  add(collisionDrawTrees, group, u"Collision detector: Draw the collision trees in the 3D view");

  group = u"Calibration";
  add(calibrationRegardlessOfTables, group, u"Allow calibration (fork/stepgauge) regardless of tables");
  add(calibrationUnqualifiedDevices, group, u"Allow calibration with unqualified measuring devices");
  add(calibrationStepGaugeLines4mm, group, u"Use lines of 4 mm for step gauge calibration");
  add(calibrationInvertDeviceZ, group, u"Invert the Z-coordinate of the device position");
  add(calibrationInvertOpticalAxisOffset, group, u"Invert the optical axis offset");
  add(calibrationMissingProbesEqualFirst, group, u"Set the missing digital probes equal the first");
  add(calibrationOldShadowsCurrent, group, u"Let the old calibration shadow the current");
  add(calibrationCheckGranite, group, u"Check the granite calculation");
  add(calibrationZeroTrajectoryOffsetIncrement, group,
      u"Set digital probe trajectory offset increment from 0.1mm to 0.0mm");
  add(calibrationWriteProbeDataAfterGranite, group,
      u"Write processed digital probe data after the granite check calculation.");

  group = u"Other";
  add(writeEdgeData, group, u"Write edge data to file");
  add(readEdgeData, group, u"Read edge data from file");
  add(writeFrameBitmap, group, u"Write frame bitmap and associated data to file");
  add(noRotationCompensation, group, u"Do not compensate when computing a rotation matrix");
  add(storageLogSharingInformation, group, u"Storage: Log sharing information");
  add(storageLogTransitionInformation, group, u"Storage: Log transition (conversion) information");
  add(increaseOpenGlResolution, group, u"Increase OpenGL resolution (Debug only)");
  add(logDetailedFitInformation, group, u"Log detailed fit information.");
  add(favorFastConeFits, group, u"Favor cone fits that take few iterations.");
  add(ignoreUserViewWidgetWidth, group, u"Ignore the minimum and maximum width of the UserViewOglWidget.");
  // This is the last add, so showFcr25InChangeRack is the final entry of the list.
  add(showFcr25InChangeRack, group,
      u"Show FCR25 in change rack gallery and support automatic stop disabling (#8571, #9911).");
}

}  // namespace

void registerDebugOptions() {
  // The static's initializer runs appendAll once through the comma operator and then yields true;
  // C++ guarantees a local static is initialized once even when several threads call concurrently,
  // so later calls skip appendAll and the list gets no duplicate entries.
  static const bool registered = (appendAll(), true);
  (void)registered;
}

// Callers get read-only access to the list; to toggle a switch they write through an entry's flag
// pointer, which is not const.
const std::vector<DebugOption>& debugOptions() {
  // Registering first means a caller gets a filled list even if nobody called registerDebugOptions
  // before; the returned reference stays valid for the process because the vector is a
  // function-local static.
  registerDebugOptions();
  return list();
}

}  // namespace zor
