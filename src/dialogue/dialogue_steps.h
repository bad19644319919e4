// The installation dialogue's stages, from the notice to the accepted destination.
#pragma once
#include "run/steps.h"

Step ShowNotice();
Step ShowInstallationScreen();
Step CheckSource();
Step EditSource();
Step SetUpDestination();
Step EditDestination();
Step ReportDestinationNotMade();
