#include "zor/base/storage/classfactory.h"

#include <mutex>

#include "zor/base/log/defaultloghandler.h"
#include "zor/base/log/logdataarray.h"
#include "zor/base/log/logfiledata.h"
#include "zor/base/log/loghistory.h"
#include "zor/base/log/loginteractive.h"
#include "zor/base/log/logsummary.h"
#include "zor/base/records.h"
#include "zor/base/settings/ansitimecustomizable.h"
#include "zor/globalobjectfactory.h"

namespace zor::base {

Identifiable* createObject(Uid uid) {
  switch (uid) {
    case classid::DefaultLogHandler: return new DefaultLogHandler();
    case classid::LogHistory: return new LogHistory(DefaultLogHandler::capacity);
    case classid::LogSummary: return new LogSummary(DefaultLogHandler::capacity);
    case classid::LogDataArray: return new LogDataArray();
    case classid::LogFileData: return new LogFileData();
    case classid::LogInteractive: return new LogInteractive(DefaultLogHandler::capacity);
    case classid::AnsiTimeCustomizable: return new AnsiTimeCustomizable();
    default: return nullptr;
  }
}

void registerClassFactory() {
  static std::once_flag registered;
  std::call_once(registered, [] { GlobalObjectFactory::registerPredefinedFactory(&createObject, NS_zor_base.number); });
}

}  // namespace zor::base
