// Resource ids of the label, edit and subclassing tests (1400 to 1599).
#pragma once

// Gives each name its own number, without gaps, so a lookup by id cannot confuse two controls.
#define IDD_LE_SUBCLASS 1400
// CreateStatic in ExtLabelTests.cpp writes 1401 as a bare number and does not follow a change
// here.
#define IDC_LE_GROUP_A 1401
#define IDC_LE_LABEL 1402
#define IDC_LE_EDIT 1403
#define IDC_LE_PUSH 1404
#define IDC_LE_DEFPUSH 1405
#define IDC_LE_CHECK 1406
#define IDC_LE_AUTOCHECK 1407
#define IDC_LE_3STATE 1408
#define IDC_LE_RADIO 1409
#define IDC_LE_AUTORADIO 1410
#define IDC_LE_GROUP_B 1411
#define IDC_LE_OWNERDRAW 1412
#define IDC_LE_SCROLLBAR 1413
#define IDC_LE_COMBO 1414
#define IDC_LE_BOUND_EDIT 1415
#define IDC_LE_ICON 1416
// Highest id so far; 1418 is the next one unused here.
#define IDC_LE_PUSHBOX 1417
