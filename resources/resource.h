// Resource numbers shared by the German and the English build.
#pragma once

#define IDR_MAINFRAME 101
#define IDS_COMPANY_KEY 102

// Framework strings
#define AFX_IDS_APP_TITLE 0xE000
#define AFX_IDS_IDLEMESSAGE 0xE001

// Tray companion
#define IDR_TRAY 200
