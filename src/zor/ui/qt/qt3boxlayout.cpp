#include "zor/ui/qt/qt3boxlayout.h"
