#pragma once

// The shell includes the main window controller's protocol by this name.
#include "Modules/MainWindow/MainWindowControllerProtocol.h"
