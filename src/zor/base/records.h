// Static log records of the namespace zor::base.
// One record per line, so that merges of this file stay line by line.
#pragma once

#include "zor/records.h"

namespace zor::base {

// The one namespace record of this header, with number 2. Every record below stores its address.
// Because it is inline constexpr, the variable is a single object in the whole program, so
// &NS_zor_base is the same pointer in every file that includes this header.
inline constexpr NamespaceRecord NS_zor_base{2, "NS_zor_base"};

// Messages.
inline constexpr MessageRecord MSG_CalleeNotValid{5, u"\uE000Callee not valid.", &NS_zor_base};
// Each message record holds a number, a UTF-16 text and the namespace. No two numbers in this list
// are equal, but the list is not sorted by number, so check a new number against the whole list,
// not just its neighbours.
inline constexpr MessageRecord MSG_CanNotConvert{6, u"Can not convert.", &NS_zor_base};
// When a text begins with U+E000, that character is part of the stored literal. Nothing in this
// header sets which texts have it, so keep it as it stands when you edit a text.
inline constexpr MessageRecord MSG_ErrorAllocatingMemory{16, u"\uE000Error allocating memory.", &NS_zor_base};
inline constexpr MessageRecord MSG_ErrorSettingPosition{19, u"Error setting position.", &NS_zor_base};
inline constexpr MessageRecord MSG_ErrorWritingStream{20, u"Error writing stream.", &NS_zor_base};
inline constexpr MessageRecord MSG_MemoryBlockTooBig{45, u"\uE000Memory block becomes too big.", &NS_zor_base};
// Number 15 comes after 45 here, so the position of a record in the list tells nothing about its
// number.
inline constexpr MessageRecord MSG_EndOfFileReached{15, u"End of file reached.", &NS_zor_base};
inline constexpr MessageRecord MSG_ThreadCancellation{8, u"\uE000Thread Cancellation.", &NS_zor_base};
// Overflow is number 59 and underflow (below) is 101. The two reference-counter messages sit far
// apart in the numbering, although FNC_incrementReference and FNC_decrementReference are listed
// next to each other further down.
inline constexpr MessageRecord MSG_OverflowOfReferenceCounter{59, u"Overflow of reference counter.", &NS_zor_base};
inline constexpr MessageRecord MSG_SmartHandleBaseNotValid{80, u"\uE000The body of the SmartHandleBase is not valid.", &NS_zor_base};
inline constexpr MessageRecord MSG_SmartPointerNotValid{81, u"\uE000The body of the SmartPointer is not valid.", &NS_zor_base};
inline constexpr MessageRecord MSG_WeakPurePointerNotValid{84, u"\uE000The pure pointer of the WeakPurePointer is not valid.", &NS_zor_base};
inline constexpr MessageRecord MSG_UnableToConvert{94, u"Unable to convert.", &NS_zor_base};
inline constexpr MessageRecord MSG_UnderflowOfReferenceCounter{101, u"\uE000Underflow of reference counter.", &NS_zor_base};
// Numbers 210 to 212 are the highest in this list. A new message numbered above 212 cannot collide
// with any record shown here.
inline constexpr MessageRecord MSG_FunctionMustBeImplementedBySubclass{210, u"Function must be implemented by a subclass.", &NS_zor_base};
inline constexpr MessageRecord MSG_FunctorAlreadyInList{211, u"Functor already in list.", &NS_zor_base};
inline constexpr MessageRecord MSG_CanNotTranslateModification{212, u"Can not translate modification.", &NS_zor_base};
inline constexpr MessageRecord MSG_UnexpectedEndOfStream{125, u"\uE000Unexpected end of stream.", &NS_zor_base};
inline constexpr MessageRecord MSG_IllegalCharacter{135, u"\uE000Illegal character.", &NS_zor_base};
inline constexpr MessageRecord MSG_TooManyEncodingErrors{146, u"\uE000Too many encoding errors.", &NS_zor_base};
inline constexpr MessageRecord MSG_Unknown{104, u"\uE000Unknown.", &NS_zor_base};
inline constexpr MessageRecord MSG_NoException{147, u"No exception.", &NS_zor_base};
// The identifier repeats the number 148. If the number changes, rename the identifier too, or the
// two will disagree.
inline constexpr MessageRecord MSG_InternalError148{148, u"Internal error.", &NS_zor_base};
// The last message record. Its number 198 falls between 147 and 210, which again shows that the
// order of the list follows no numbering.
inline constexpr MessageRecord MSG_ExceptionInThread{198, u"\uE000Exception in thread.", &NS_zor_base};

// Classes.
inline constexpr ClassRecord CLS_ValueConverter{"CLS_ValueConverter", &NS_zor_base};
// Class records carry no number, only a name string and the namespace. Each name string repeats
// the C++ identifier exactly, prefix included, so a rename must change both.
inline constexpr ClassRecord CLS_SmartBodyTmpl{"CLS_SmartBodyTmpl", &NS_zor_base};
inline constexpr ClassRecord CLS_SmartHandleBase{"CLS_SmartHandleBase", &NS_zor_base};
inline constexpr ClassRecord CLS_SmartPointer{"CLS_SmartPointer", &NS_zor_base};
inline constexpr ClassRecord CLS_SmartWeakBodyTmpl{"CLS_SmartWeakBodyTmpl", &NS_zor_base};
inline constexpr ClassRecord CLS_WeakPurePointer{"CLS_WeakPurePointer", &NS_zor_base};
inline constexpr ClassRecord CLS_Event{"CLS_Event", &NS_zor_base};
// Class names are not checked against each other at compile time. A duplicated string here would
// give two records the same text.
inline constexpr ClassRecord CLS_CustomizableChange{"CLS_CustomizableChange", &NS_zor_base};
inline constexpr ClassRecord CLS_Functor1TmplBase{"CLS_Functor1TmplBase", &NS_zor_base};
inline constexpr ClassRecord CLS_FunctorList1{"CLS_FunctorList1", &NS_zor_base};
inline constexpr ClassRecord CLS_FileStream{"CLS_FileStream", &NS_zor_base};
inline constexpr ClassRecord CLS_MemoryStream{"CLS_MemoryStream", &NS_zor_base};
inline constexpr ClassRecord CLS_CharacterEncoderBase{"CLS_CharacterEncoderBase", &NS_zor_base};
inline constexpr ClassRecord CLS_Ascii7BitEncoder{"CLS_Ascii7BitEncoder", &NS_zor_base};
inline constexpr ClassRecord CLS_NativeBinaryDecoder{"CLS_NativeBinaryDecoder", &NS_zor_base};
inline constexpr ClassRecord CLS_Utf16Decoder{"CLS_Utf16Decoder", &NS_zor_base};
inline constexpr ClassRecord CLS_Ascii7BitDecoder{"CLS_Ascii7BitDecoder", &NS_zor_base};
inline constexpr ClassRecord CLS_TextReader{"CLS_TextReader", &NS_zor_base};
inline constexpr ClassRecord CLS_Functor0TmplBase{"CLS_Functor0TmplBase", &NS_zor_base};
// Spelled as its string spells it. The identifier and the text must stay identical, as for every
// record in the list.
inline constexpr ClassRecord CLS_TreadFunctor{"CLS_TreadFunctor", &NS_zor_base};
// CLS_ThreadImp and FNC_ThreadImp (among the functions) differ only in their prefix. The CLS_ and
// FNC_ prefixes keep the texts of class and function records apart.
inline constexpr ClassRecord CLS_ThreadImp{"CLS_ThreadImp", &NS_zor_base};
inline constexpr ClassRecord CLS_Thread{"CLS_Thread", &NS_zor_base};
inline constexpr ClassRecord CLS_EventPostThread{"CLS_EventPostThread", &NS_zor_base};

// Functions.
inline constexpr FunctionRecord FNC_charToBool{"FNC_charToBool", &NS_zor_base};
// Function records, like class records, have no number. The conversion names read source type,
// then "To", then target type. The set of targets differs by source: char has four, uchar two,
// wchar three and short five.
inline constexpr FunctionRecord FNC_charToUChar{"FNC_charToUChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_charToUInt{"FNC_charToUInt", &NS_zor_base};
inline constexpr FunctionRecord FNC_charToULong{"FNC_charToULong", &NS_zor_base};
inline constexpr FunctionRecord FNC_ucharToBool{"FNC_ucharToBool", &NS_zor_base};
inline constexpr FunctionRecord FNC_ucharToChar{"FNC_ucharToChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_wcharToBool{"FNC_wcharToBool", &NS_zor_base};
inline constexpr FunctionRecord FNC_wcharToChar{"FNC_wcharToChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_wcharToUChar{"FNC_wcharToUChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_shortToBool{"FNC_shortToBool", &NS_zor_base};
inline constexpr FunctionRecord FNC_shortToChar{"FNC_shortToChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_shortToUChar{"FNC_shortToUChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_shortToUInt{"FNC_shortToUInt", &NS_zor_base};
inline constexpr FunctionRecord FNC_shortToULong{"FNC_shortToULong", &NS_zor_base};
// The int, long, uint and ulong sources each list nine targets, and none of them converts to
// itself.
inline constexpr FunctionRecord FNC_intToBool{"FNC_intToBool", &NS_zor_base};
inline constexpr FunctionRecord FNC_intToChar{"FNC_intToChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_intToUChar{"FNC_intToUChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_intToWChar{"FNC_intToWChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_intToShort{"FNC_intToShort", &NS_zor_base};
inline constexpr FunctionRecord FNC_intToLong{"FNC_intToLong", &NS_zor_base};
inline constexpr FunctionRecord FNC_intToUInt{"FNC_intToUInt", &NS_zor_base};
inline constexpr FunctionRecord FNC_intToULong{"FNC_intToULong", &NS_zor_base};
inline constexpr FunctionRecord FNC_intToFloat{"FNC_intToFloat", &NS_zor_base};
inline constexpr FunctionRecord FNC_longToBool{"FNC_longToBool", &NS_zor_base};
inline constexpr FunctionRecord FNC_longToChar{"FNC_longToChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_longToUChar{"FNC_longToUChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_longToWChar{"FNC_longToWChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_longToShort{"FNC_longToShort", &NS_zor_base};
inline constexpr FunctionRecord FNC_longToInt{"FNC_longToInt", &NS_zor_base};
inline constexpr FunctionRecord FNC_longToUInt{"FNC_longToUInt", &NS_zor_base};
inline constexpr FunctionRecord FNC_longToULong{"FNC_longToULong", &NS_zor_base};
inline constexpr FunctionRecord FNC_longToFloat{"FNC_longToFloat", &NS_zor_base};
// Only the long and int sources list a conversion to the other signed width, and uint and ulong to
// the other unsigned one. So each integer source list leaves out exactly its own type.
inline constexpr FunctionRecord FNC_uintToBool{"FNC_uintToBool", &NS_zor_base};
inline constexpr FunctionRecord FNC_uintToChar{"FNC_uintToChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_uintToUChar{"FNC_uintToUChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_uintToWChar{"FNC_uintToWChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_uintToShort{"FNC_uintToShort", &NS_zor_base};
inline constexpr FunctionRecord FNC_uintToInt{"FNC_uintToInt", &NS_zor_base};
inline constexpr FunctionRecord FNC_uintToLong{"FNC_uintToLong", &NS_zor_base};
inline constexpr FunctionRecord FNC_uintToULong{"FNC_uintToULong", &NS_zor_base};
inline constexpr FunctionRecord FNC_uintToFloat{"FNC_uintToFloat", &NS_zor_base};
inline constexpr FunctionRecord FNC_ulongToBool{"FNC_ulongToBool", &NS_zor_base};
inline constexpr FunctionRecord FNC_ulongToChar{"FNC_ulongToChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_ulongToUChar{"FNC_ulongToUChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_ulongToWChar{"FNC_ulongToWChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_ulongToShort{"FNC_ulongToShort", &NS_zor_base};
inline constexpr FunctionRecord FNC_ulongToInt{"FNC_ulongToInt", &NS_zor_base};
inline constexpr FunctionRecord FNC_ulongToLong{"FNC_ulongToLong", &NS_zor_base};
inline constexpr FunctionRecord FNC_ulongToUInt{"FNC_ulongToUInt", &NS_zor_base};
inline constexpr FunctionRecord FNC_ulongToFloat{"FNC_ulongToFloat", &NS_zor_base};
// The float source has nine targets and no float-to-float record. Float appears as a target only
// from int, long, uint, ulong and double.
inline constexpr FunctionRecord FNC_floatToBool{"FNC_floatToBool", &NS_zor_base};
inline constexpr FunctionRecord FNC_floatToChar{"FNC_floatToChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_floatToUChar{"FNC_floatToUChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_floatToWChar{"FNC_floatToWChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_floatToShort{"FNC_floatToShort", &NS_zor_base};
inline constexpr FunctionRecord FNC_floatToInt{"FNC_floatToInt", &NS_zor_base};
inline constexpr FunctionRecord FNC_floatToLong{"FNC_floatToLong", &NS_zor_base};
inline constexpr FunctionRecord FNC_floatToUInt{"FNC_floatToUInt", &NS_zor_base};
inline constexpr FunctionRecord FNC_floatToULong{"FNC_floatToULong", &NS_zor_base};
// Double has the longest list, ten targets, float included. No record in this header has double as
// its target.
inline constexpr FunctionRecord FNC_doubleToBool{"FNC_doubleToBool", &NS_zor_base};
inline constexpr FunctionRecord FNC_doubleToChar{"FNC_doubleToChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_doubleToUChar{"FNC_doubleToUChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_doubleToWChar{"FNC_doubleToWChar", &NS_zor_base};
inline constexpr FunctionRecord FNC_doubleToShort{"FNC_doubleToShort", &NS_zor_base};
inline constexpr FunctionRecord FNC_doubleToInt{"FNC_doubleToInt", &NS_zor_base};
inline constexpr FunctionRecord FNC_doubleToLong{"FNC_doubleToLong", &NS_zor_base};
inline constexpr FunctionRecord FNC_doubleToUInt{"FNC_doubleToUInt", &NS_zor_base};
inline constexpr FunctionRecord FNC_doubleToULong{"FNC_doubleToULong", &NS_zor_base};
inline constexpr FunctionRecord FNC_doubleToFloat{"FNC_doubleToFloat", &NS_zor_base};
// The two int64 conversions are the only ones named by width. ValueConverter::int64ToUInt32, which
// AnsiTimeCustomizable::initialise calls, has the same name as the record on the next line.
inline constexpr FunctionRecord FNC_int64ToInt32{"FNC_int64ToInt32", &NS_zor_base};
inline constexpr FunctionRecord FNC_int64ToUInt32{"FNC_int64ToUInt32", &NS_zor_base};
// Reference counting, body validity and copying. They are named like the smart-pointer classes and
// the overflow and underflow messages above, but nothing in this header links any of them.
inline constexpr FunctionRecord FNC_decrementReference{"FNC_decrementReference", &NS_zor_base};
inline constexpr FunctionRecord FNC_getValidBody{"FNC_getValidBody", &NS_zor_base};
inline constexpr FunctionRecord FNC_incrementReference{"FNC_incrementReference", &NS_zor_base};
inline constexpr FunctionRecord FNC_deepCopy{"FNC_deepCopy", &NS_zor_base};
// Used as it stands; its text repeats the identifier like every other record.
inline constexpr FunctionRecord FNC_add_W{"FNC_add_W", &NS_zor_base};
inline constexpr FunctionRecord FNC_translateModification{"FNC_translateModification", &NS_zor_base};
// Stream and text-reading function names follow: position, size, open, decode, read, readLine and
// write.
inline constexpr FunctionRecord FNC_getPosition{"FNC_getPosition", &NS_zor_base};
inline constexpr FunctionRecord FNC_getSize{"FNC_getSize", &NS_zor_base};
inline constexpr FunctionRecord FNC_open{"FNC_open", &NS_zor_base};
inline constexpr FunctionRecord FNC_setPosition{"FNC_setPosition", &NS_zor_base};
inline constexpr FunctionRecord FNC_addNumberOfReplacements{"FNC_addNumberOfReplacements", &NS_zor_base};
inline constexpr FunctionRecord FNC_decode{"FNC_decode", &NS_zor_base};
inline constexpr FunctionRecord FNC_read{"FNC_read", &NS_zor_base};
inline constexpr FunctionRecord FNC_readLine{"FNC_readLine", &NS_zor_base};
inline constexpr FunctionRecord FNC_write{"FNC_write", &NS_zor_base};
// Thread-related function names. Each is a plain constexpr object, so adding one here requires no
// change elsewhere in this header.
inline constexpr FunctionRecord FNC_execute{"FNC_execute", &NS_zor_base};
inline constexpr FunctionRecord FNC_ThreadImp{"FNC_ThreadImp", &NS_zor_base};
inline constexpr FunctionRecord FNC_serviceCancellation{"FNC_serviceCancellation", &NS_zor_base};
inline constexpr FunctionRecord FNC_run{"FNC_run", &NS_zor_base};
inline constexpr FunctionRecord FNC_threadFunction{"FNC_threadFunction", &NS_zor_base};
// The last record. Every function record in the list points at the same NS_zor_base.
inline constexpr FunctionRecord FNC_isMainThread{"FNC_isMainThread", &NS_zor_base};

}  // namespace zor::base
