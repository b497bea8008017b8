// Static log records of the namespace zor::base.
#pragma once

#include "zor/records.h"

namespace zor::base {

inline constexpr NamespaceRecord NS_zor_base{2, "NS_zor_base"};

// Messages.
inline constexpr MessageRecord MSG_OverflowOfReferenceCounter{59, u"Overflow of reference counter.", &NS_zor_base};
inline constexpr MessageRecord MSG_SmartHandleBaseNotValid{80, u"\uE000The body of the SmartHandleBase is not valid.",
                                                           &NS_zor_base};
inline constexpr MessageRecord MSG_SmartPointerNotValid{81, u"\uE000The body of the SmartPointer is not valid.",
                                                        &NS_zor_base};
inline constexpr MessageRecord MSG_WeakPurePointerNotValid{
    84, u"\uE000The pure pointer of the WeakPurePointer is not valid.", &NS_zor_base};
inline constexpr MessageRecord MSG_UnderflowOfReferenceCounter{101, u"\uE000Underflow of reference counter.",
                                                               &NS_zor_base};

// Classes.
inline constexpr ClassRecord CLS_SmartBodyTmpl{"CLS_SmartBodyTmpl", &NS_zor_base};
inline constexpr ClassRecord CLS_SmartHandleBase{"CLS_SmartHandleBase", &NS_zor_base};
inline constexpr ClassRecord CLS_SmartPointer{"CLS_SmartPointer", &NS_zor_base};
inline constexpr ClassRecord CLS_SmartWeakBodyTmpl{"CLS_SmartWeakBodyTmpl", &NS_zor_base};
inline constexpr ClassRecord CLS_WeakPurePointer{"CLS_WeakPurePointer", &NS_zor_base};

// Functions.
inline constexpr FunctionRecord FNC_decrementReference{"FNC_decrementReference", &NS_zor_base};
inline constexpr FunctionRecord FNC_getValidBody{"FNC_getValidBody", &NS_zor_base};
inline constexpr FunctionRecord FNC_incrementReference{"FNC_incrementReference", &NS_zor_base};

}  // namespace zor::base
