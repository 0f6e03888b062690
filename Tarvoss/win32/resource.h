// Resource and control ids, shared by the code and the resource script.
#ifndef TARVOSS_WIN32_RESOURCE_H
#define TARVOSS_WIN32_RESOURCE_H

// The program's icon: the lowest id, the one Explorer shows.
#define IDI_TARVOSS 1

// Clear of IDOK and IDCANCEL, which IsDialogMessage sends for Enter and Esc.
#define IDC_TXTHEXFILENAME 1001
#define IDC_CMDCONVERT 1002
#define IDC_PROGRESSBAR1 1003

#endif
