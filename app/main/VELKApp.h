// The program's application object (the class lives in the shell library).
#pragma once

#include "app/shell/VELKApp.h"

extern CVELKApp theApp;
