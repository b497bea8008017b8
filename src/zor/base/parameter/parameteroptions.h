// The options with which records create the parameters of their members.
#pragma once

#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/memory/smartweakbody.h"
#include "zor/base/unit/unitprovider.h"

namespace zor::base {

// Whether the created parameters are editable and visible, data that a parameter may share with its
// record (only filtered lists keep it), and the provider of the units their numbers are shown in. A
// provider that is a counted body is kept alive while options refer to it. Copies share both.
class ParameterOptions {
 public:
  using SharedData = SmartPointer<SmartWeakBodyTmpl<Mutex>>;

  ParameterOptions(bool editable, bool visible, SharedData sharedData = SharedData(),
                   UnitProvider* unitProvider = nullptr);

  // A copy with another editable flag.
  ParameterOptions withEditable(bool editable) const;

  bool isEditable() const { return editable_; }
  bool isVisible() const { return visible_; }
  const SharedData& getSharedData() const { return sharedData_; }
  UnitProvider* getUnitProvider() const { return unitProvider_; }

 private:
  bool editable_;
  bool visible_;
  SharedData sharedData_;
  UnitProvider* unitProvider_;
  // The provider as a body, when it is one.
  SharedData providerBody_;
};

}  // namespace zor::base
