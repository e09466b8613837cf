// The application shell: entry point, the window and its procedure, start-up and shutdown.
#pragma once

#include "platform/window.h"

extern HWND hWndMain;

int WinMain(HINSTANCE instance, HINSTANCE previous, char* command_line, int show);
int InitWindow(HINSTANCE instance, int show);
LRESULT WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void LoadGameData();
void ReleaseGameSurfaces();
