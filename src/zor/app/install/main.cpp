// The set-up program.
#include "zor/app/install/installerprogram.h"

int main(int argc, char** argv) { return zor::app::install::runInstaller(argc, argv); }
