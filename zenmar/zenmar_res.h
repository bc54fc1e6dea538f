// Dialog template numbers of the controller plug-ins: one source, two models.
#pragma once

#ifdef ZENMAR3
#define IDD_ZENMAR_PID 103
#define IDD_ZENMAR_DEFINE 104
#define IDD_ZENMAR_DISPLAY 109
#define IDD_ZENMAR_SETPOINT 110
#define IDD_ZENMAR_INPUT 113
#define IDI_ZENMAR 112
#else
#define IDD_ZENMAR_PID 113
#define IDD_ZENMAR_DISPLAY 114
#define IDD_ZENMAR_INPUT 115
#define IDD_ZENMAR_SETPOINT 116
#define IDD_ZENMAR_DEFINE 117
#define IDI_ZENMAR 106
#endif
