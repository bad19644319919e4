// The source and destination entry as steps of the run loop: check, edit, set up, edit, refuse.
#pragma once
#include "run/steps.h"

Step CheckSource();
Step EditSource();
Step SetUpDestination();
Step EditDestination();
Step ReportDestinationNotMade();
