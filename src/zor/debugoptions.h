// Developer switches: process-wide flags, false at start, listed with their group and description.
#pragma once

#include <vector>

namespace zor {

struct DebugOption {
  bool* flag;
  const char16_t* group;
  const char16_t* description;
};

namespace debugoption {

// "Debug"
extern bool synchronousEventRouter;
extern bool breakOnException;
extern bool assertsToLog;
extern bool assertInLogHasStackTrace;  // read by the log writer

// "CC"
extern bool ccCurvesToConsole;
extern bool ccMovementTraces;
extern bool ccSimulationDelay;
extern bool ccForkDeviationData;
extern bool ccForkTrialData;
extern bool ccVideoTrialData;
extern bool ccFocusTraceData;
extern bool ccMskAmplifierMessages;
extern bool ccTuningData;
extern bool ccAmplifierOffForVideo;
extern bool ccTouchMoveTrace;
extern bool ccLimitCncMovement;

// "Program"
extern bool programCheckListView;
extern bool programOldTouchSphereTeacher;
extern bool programNoTravelingSalesman;
extern bool programKeepPlaceholderPoints;
extern bool programDrawBallStylusTip;
extern bool programTraceStatementIterator;
extern bool programTraceContextIterations;
extern bool programTraceStarterState;
extern bool programTraceInstructions;
extern bool programZeroBlendingTolerance;

// "Qualification"
extern bool qualificationSimulateA7;
extern bool qualificationOldTargetComputation;
extern bool collisionCheckDespitePenetration;
extern bool collisionLogTrees;
extern bool collisionLogGrid;
extern bool collisionDrawTrees;

// "Calibration"
extern bool calibrationRegardlessOfTables;
extern bool calibrationUnqualifiedDevices;
extern bool calibrationStepGaugeLines4mm;
extern bool calibrationInvertDeviceZ;
extern bool calibrationInvertOpticalAxisOffset;
extern bool calibrationMissingProbesEqualFirst;
extern bool calibrationOldShadowsCurrent;
extern bool calibrationCheckGranite;
extern bool calibrationZeroTrajectoryOffsetIncrement;
extern bool calibrationWriteProbeDataAfterGranite;

// "Other"
extern bool writeEdgeData;
extern bool readEdgeData;
extern bool writeFrameBitmap;
extern bool noRotationCompensation;
extern bool storageLogSharingInformation;     // read by the storage layer's dependency handling
extern bool storageLogTransitionInformation;  // read by the storage layer's version-transition control
extern bool increaseOpenGlResolution;
extern bool logDetailedFitInformation;
extern bool favorFastConeFits;
extern bool ignoreUserViewWidgetWidth;
extern bool showFcr25InChangeRack;

}  // namespace debugoption

// Appends one entry per switch to the list, in registration order; runs once (the list's first
// use calls it), later calls do nothing.
void registerDebugOptions();

// The list of all switches in registration order.
const std::vector<DebugOption>& debugOptions();

}  // namespace zor
