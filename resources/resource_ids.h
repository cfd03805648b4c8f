// Ids of the program's resources, shared by quillon.rc and the C++ code.
//
// The icon is a named resource, "ID_ICON" (see quillon.rc), so it has no
// number here: a #define of that name would turn it into a numbered one.
#pragma once

#define IDD_NEW_PASSWORD 600
#define IDC_NEW_PASSWORD_PROMPT 601
#define IDC_NEW_PASSWORD_CANCEL 602
#define IDC_NEW_PASSWORD_OK 603
#define IDC_NEW_PASSWORD_EDIT 604

#define IDD_PASSWORD 605
#define IDC_PASSWORD_PROMPT 607
#define IDC_PASSWORD_CANCEL 608
#define IDC_PASSWORD_OK 609
#define IDC_PASSWORD_EDIT 610

#define APP_ICON_NAME "ID_ICON"
