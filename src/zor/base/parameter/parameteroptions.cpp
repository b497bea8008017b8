/*
 * Builds the options records hand to their members' parameters, also holding the unit provider as
 * a counted body when it is one, and makes copies differing only in the editable flag.
 */
#include "zor/base/parameter/parameteroptions.h"

#include <utility>

namespace zor::base {

ParameterOptions::ParameterOptions(bool editable, bool visible, SharedData sharedData, UnitProvider* unitProvider)
    : editable_(editable),
      visible_(visible),
      sharedData_(std::move(sharedData)),
      unitProvider_(unitProvider),
      providerBody_(dynamic_cast<SmartWeakBodyTmpl<Mutex>*>(unitProvider)) {}

ParameterOptions ParameterOptions::withEditable(bool editable) const {
  ParameterOptions copy(*this);
  copy.editable_ = editable;
  return copy;
}

}  // namespace zor::base
