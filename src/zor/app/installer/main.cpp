// The set-up program.
#include "zor/app/installer/installerprogram.h"

int main(int argc, char** argv) { return zor::app::installer::runInstaller(argc, argv); }
