#include "zor/base/storage/classfactory.h"

#include <mutex>

#include "zor/base/log/logdataarray.h"
#include "zor/base/records.h"
#include "zor/globalobjectfactory.h"

namespace zor::base {

Identifiable* createObject(Uid uid) {
  switch (uid) {
    case classid::LogDataArray: return new LogDataArray();
    default: return nullptr;
  }
}

void registerClassFactory() {
  static std::once_flag registered;
  std::call_once(registered, [] { GlobalObjectFactory::registerPredefinedFactory(&createObject, NS_zor_base.number); });
}

}  // namespace zor::base
