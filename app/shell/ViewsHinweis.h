// The views' notice windows and trigger mail, served by the application.
#pragma once

// Installs g_pfnViewHinweisZeigen and g_pfnViewScreenshotMail (views/ViewsHinweis.h).
void InstallViewHinweisHooks();
