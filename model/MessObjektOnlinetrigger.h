// The online-trigger measurement object is declared with the other measurement objects.
#pragma once

#include "model/MessObjekt.h"
