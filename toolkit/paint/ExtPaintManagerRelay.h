// How the theme owner reaches listeners of other UI threads' windows.
#pragma once

// UI threads that have a relay for their windows' listeners: one per thread
// that registered a listener and has not ended.
int ExtPaintRelayThreadCount();
