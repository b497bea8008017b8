// Static log records of the root namespace zor.
// One record per line, so that merges of this file stay line by line.
#pragma once

#include "zor/logrecords.h"

namespace zor {

// Every record below points at this namespace record; its name string repeats the identifier.
inline constexpr NamespaceRecord NS_zor{1, "NS_zor"};

// Messages.
inline constexpr MessageRecord MSG_CanNotConvert{1, u"\uE000Can not convert.", &NS_zor};
// Message ids rise in file order and no id appears twice here. The ids 18 and 25 to 27 are not
// used, and 9999 stands apart from the rest.
inline constexpr MessageRecord MSG_CloneNotImplemented{2, u"\uE000Clone function is not implemented correctly.", &NS_zor};
// Bracketed parts such as [%1|Factory ID] hold the numbered argument slots of a message.
inline constexpr MessageRecord MSG_InvalidFactoryId{3, u"\uE000Invalid factory ID ([%1|Factory ID]).", &NS_zor};
inline constexpr MessageRecord MSG_NullPointer{4, u"\uE000Null pointer.", &NS_zor};
inline constexpr MessageRecord MSG_NumberContainsDecimals{5, u"\uE000Number contains decimals.", &NS_zor};
inline constexpr MessageRecord MSG_NumberTooBig{6, u"Number is too big.", &NS_zor};
inline constexpr MessageRecord MSG_NumberTooSmall{7, u"Number is too small.", &NS_zor};
inline constexpr MessageRecord MSG_InvalidMultiByte{8, u"\uE000String contains invalid multi byte characters.", &NS_zor};
inline constexpr MessageRecord MSG_InvalidWide{9, u"\uE000String contains invalid wide characters.", &NS_zor};
inline constexpr MessageRecord MSG_NoBoolean{10, u"\uE000String does not contain a boolean.", &NS_zor};
inline constexpr MessageRecord MSG_StringEmpty{11, u"String is empty.", &NS_zor};
inline constexpr MessageRecord MSG_StringTooLong{12, u"String is too long.", &NS_zor};
inline constexpr MessageRecord MSG_UnableToGenerateIid{13, u"\uE000Unable to generate an IID.", &NS_zor};
inline constexpr MessageRecord MSG_UnableToMakeObject{14, u"\uE000Unable to make the specified object (UID = [%1|Decimal UID] (0x[%2|Hexadecimal UID]), factory = [%3|Factory Name], object ID = [%4|Object ID]).", &NS_zor};
inline constexpr MessageRecord MSG_WrongFormat{15, u"Wrong format.", &NS_zor};
// Several records share the text "Internal error.", so only their ids tell the raise sites apart
// in a log; an id must therefore never be reused.
inline constexpr MessageRecord MSG_InternalError16{16, u"Internal error.", &NS_zor};
inline constexpr MessageRecord MSG_InternalError17{17, u"Internal error.", &NS_zor};
inline constexpr MessageRecord MSG_Assert{19, u"\uE000Assert: [%1|Assert string]", &NS_zor};
inline constexpr MessageRecord MSG_DateNotValid{20, u"The date is not valid.", &NS_zor};
inline constexpr MessageRecord MSG_Abort{21, u"\uE000Abort: [%1|Abort string]", &NS_zor};
inline constexpr MessageRecord MSG_InvalidIndexFormat{22, u"\uE000Invalid index format.", &NS_zor};
inline constexpr MessageRecord MSG_ExpectedIndexBegin{23, u"\uE000Expected index begin bracket", &NS_zor};
inline constexpr MessageRecord MSG_ExpectedIndexEnd{24, u"\uE000Expected index end bracket", &NS_zor};
// Raised by the ProductVersion constructor when the first year is after the last.
inline constexpr MessageRecord MSG_InternalError28{28, u"Internal error.", &NS_zor};
inline constexpr MessageRecord MSG_VrmbcFinalizedNotCompleted{29, u"\uE000Vrmbc is finalized but not completed", &NS_zor};
// Id 30 is a nonzero number without kind Release, and id 31 is a nonzero number with an odd build;
// both are raised by the ProductVersion constructor.
inline constexpr MessageRecord MSG_InternalError30{30, u"Internal error.", &NS_zor};
inline constexpr MessageRecord MSG_InternalError31{31, u"Internal error.", &NS_zor};
inline constexpr MessageRecord MSG_AutoPointerInvalid{32, u"\uE000The body of the AutoPointer is not valid.", &NS_zor};
inline constexpr MessageRecord MSG_AutoPointerArrayInvalid{33, u"\uE000The body of the AutoPointerArray is not valid.", &NS_zor};
inline constexpr MessageRecord MSG_UnexpectedException{9999, u"Unexpected exception.", &NS_zor};

// Classes.
inline constexpr ClassRecord CLS_AnsiTime{"CLS_AnsiTime", &NS_zor};
// Class records carry no id, and each name string equals its identifier. They are listed in ASCII
// order, except CLS_GLOBAL, which comes last.
inline constexpr ClassRecord CLS_AutoPointerArrayBase{"CLS_AutoPointerArrayBase", &NS_zor};
inline constexpr ClassRecord CLS_AutoPointerBase{"CLS_AutoPointerBase", &NS_zor};
inline constexpr ClassRecord CLS_Cloneable{"CLS_Cloneable", &NS_zor};
inline constexpr ClassRecord CLS_GlobalObjectFactory{"CLS_GlobalObjectFactory", &NS_zor};
inline constexpr ClassRecord CLS_Iid{"CLS_Iid", &NS_zor};
inline constexpr ClassRecord CLS_Log{"CLS_Log", &NS_zor};
// Passed by the ProductVersion constructor with each internal error.
inline constexpr ClassRecord CLS_ProductVersion{"CLS_ProductVersion", &NS_zor};
// Passed with the UTF conversion errors raised in stringconverter.cpp.
inline constexpr ClassRecord CLS_StringConverter{"CLS_StringConverter", &NS_zor};
inline constexpr ClassRecord CLS_Vrmbc{"CLS_Vrmbc", &NS_zor};
inline constexpr ClassRecord CLS_GLOBAL{"CLS_GLOBAL", &NS_zor};

// Functions.
#define ZOR_FUNCTION_RECORD(name) inline constexpr FunctionRecord FNC_##name{"FNC_" #name, &NS_zor}
// Each line expands to an inline constexpr FunctionRecord FNC_<name> whose name string
// "FNC_<name>" is made by stringizing the argument. The lines are kept in ASCII order.
ZOR_FUNCTION_RECORD(Iid);
// Used by the ProductVersion constructor.
ZOR_FUNCTION_RECORD(ProductVersion);
ZOR_FUNCTION_RECORD(checkConversion);
ZOR_FUNCTION_RECORD(clone);
ZOR_FUNCTION_RECORD(handleError);
ZOR_FUNCTION_RECORD(indexToWString);
ZOR_FUNCTION_RECORD(invalidDowncast);
ZOR_FUNCTION_RECORD(make);
// Paired with MSG_InvalidMultiByte whenever narrow text fails to decode as UTF-8.
ZOR_FUNCTION_RECORD(mbsToWcs);
ZOR_FUNCTION_RECORD(registerPredefinedFactory);
ZOR_FUNCTION_RECORD(reportHook);
ZOR_FUNCTION_RECORD(setFinalized);
ZOR_FUNCTION_RECORD(split);
ZOR_FUNCTION_RECORD(stringToBool);
ZOR_FUNCTION_RECORD(stringToChar);
ZOR_FUNCTION_RECORD(stringToDouble);
ZOR_FUNCTION_RECORD(stringToFloat);
ZOR_FUNCTION_RECORD(stringToInt);
ZOR_FUNCTION_RECORD(stringToLong);
ZOR_FUNCTION_RECORD(stringToShort);
ZOR_FUNCTION_RECORD(stringToUChar);
ZOR_FUNCTION_RECORD(stringToUInt);
ZOR_FUNCTION_RECORD(stringToULong);
ZOR_FUNCTION_RECORD(stringToUShort);
ZOR_FUNCTION_RECORD(stringToWChar);
ZOR_FUNCTION_RECORD(throwFatalExceptionForInvalidAutoPointer);
ZOR_FUNCTION_RECORD(throwFatalExceptionForInvalidAutoPointerArray);
ZOR_FUNCTION_RECORD(validate);
// Paired with MSG_InvalidWide whenever wide text holds a surrogate that is not encoded.
ZOR_FUNCTION_RECORD(wcsToMbs);
ZOR_FUNCTION_RECORD(write);
ZOR_FUNCTION_RECORD(wstringToBool);
ZOR_FUNCTION_RECORD(wstringToChar);
ZOR_FUNCTION_RECORD(wstringToDouble);
ZOR_FUNCTION_RECORD(wstringToFloat);
ZOR_FUNCTION_RECORD(wstringToIndex);
ZOR_FUNCTION_RECORD(wstringToInt);
ZOR_FUNCTION_RECORD(wstringToLong);
ZOR_FUNCTION_RECORD(wstringToShort);
ZOR_FUNCTION_RECORD(wstringToUChar);
ZOR_FUNCTION_RECORD(wstringToUInt);
ZOR_FUNCTION_RECORD(wstringToULong);
ZOR_FUNCTION_RECORD(wstringToUShort);
ZOR_FUNCTION_RECORD(wstringToWChar);
#undef ZOR_FUNCTION_RECORD

}  // namespace zor
