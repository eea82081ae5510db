// Filled in with the window layer.
#pragma once
