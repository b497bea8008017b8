#include "zor/ui/qt/widget.h"
