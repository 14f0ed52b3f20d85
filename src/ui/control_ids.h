/* The dialog's control numbers, shared by the dialog and its resource script. */
#pragma once

#define IDC_LOG 101
#define IDC_OPEN 102
#define IDC_PATH 103
#define IDC_MODE_RENAME 104
#define IDC_MODE_DATES 105
#define IDC_MODE_CLEAN 106
#define IDC_ABOUT 107
#define IDC_SEP_MINUS 108
#define IDC_SEP_DOT 109
#define IDC_SEP_SPACE 110
#define IDC_PLAYLIST 111
#define IDC_PROGRESS 112
#define IDC_TAG_TITLE 113
#define IDC_TAG_ARTIST 114
#define IDC_TRANSLIT 115
