#include "toolkit/core/ExtAnimation.h"

const CExtAnimationParameters g_DefAnimationParameters(0, 0);
const CExtAnimationParameters g_DefAnimationParametersButton(7, 40);
