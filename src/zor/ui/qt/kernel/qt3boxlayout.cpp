#include "zor/ui/qt/kernel/qt3boxlayout.h"
