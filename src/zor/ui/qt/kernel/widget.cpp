#include "zor/ui/qt/kernel/widget.h"
