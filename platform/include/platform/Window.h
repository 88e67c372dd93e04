#pragma once
// The handheld's window manager: classes, the window tree, placement,
// activation and focus, message queues, timers, painting and input.
//
// Threading follows the handheld. A window belongs to the thread that
// created it; its procedure runs only on that thread. Every call below may
// be made from any thread: SendMessage to another thread's window waits
// while that thread handles it, and posting, invalidating, SetTimer and the
// queries are safe everywhere. DestroyWindow works only on the owner thread.
// Every call accepts any handle value; a null, destroyed or made-up handle
// fails with ERROR_INVALID_WINDOW_HANDLE and is never followed.

#include "platform/WindowTypes.h"

// Classes. A class is known to the whole process by its name, compared
// without case. RegisterClass returns its atom, or 0 with
// ERROR_CLASS_ALREADY_EXISTS; UnregisterClass fails while windows of the
// class exist.
ATOM RegisterClass(const WNDCLASS* windowClass);
BOOL UnregisterClass(LPCWSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCWSTR className, LPWNDCLASS windowClass);
// The class name; the result is its length in characters, 0 on failure.
int GetClassName(HWND window, LPWSTR buffer, int capacity);

// Creation and destruction. A window gets WM_NCCREATE and WM_CREATE with its
// CREATESTRUCT, then WM_SIZE and WM_MOVE; WS_VISIBLE shows it (and activates
// a top-level window) at the end. CW_USEDEFAULT in x places a top-level
// window full screen below the title bar. DestroyWindow sends WM_DESTROY to
// the window and then to its children, and WM_NCDESTROY to the children
// before the window; owned windows are destroyed first.
HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
HWND CreateWindow(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width, int height, HWND parent,
                  HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND window);

// State and relations.
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL IsWindowEnabled(HWND window);
BOOL IsIconic(HWND window);
BOOL IsChild(HWND parent, HWND window);
// Returns whether the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
// The parent of a child window, the owner of a pop-up, else NULL.
HWND GetParent(HWND window);
// Moves a child window under another window of this process: it keeps its
// place in the new parent's client area, goes in front of its new
// siblings, and both places are repainted; a focus inside it that is now
// outside its thread's active window is removed. Returns the old parent.
// Fails with ERROR_INVALID_PARAMETER for a top-level window, a null or
// desktop parent, and a parent that is the window or inside it; with
// ERROR_INVALID_WINDOW_HANDLE for a parent that is not a window here.
HWND SetParent(HWND child, HWND newParent);
HWND GetWindow(HWND window, UINT relation);
HWND GetDesktopWindow();
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);

// Enumeration and search. Top-level windows are those of every process on
// the device, front to back. A callback may create or destroy windows;
// windows destroyed meanwhile are skipped.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam);
// A top-level window by class and title (either may be NULL: any), both
// compared without case.
HWND FindWindow(LPCWSTR className, LPCWSTR windowName);

// Text. SetWindowText sends WM_SETTEXT; GetWindowText sends WM_GETTEXT to a
// window of the calling thread and reads the stored title of any other.
BOOL SetWindowText(HWND window, LPCWSTR text);
int GetWindowText(HWND window, LPWSTR buffer, int capacity);
int GetWindowTextLength(HWND window);

// Window data. Values are 32 bits. GWL_WNDPROC reads and writes a 32-bit
// token that stands for the procedure in this process; cast it with
// (WNDPROC)(LONG_PTR) and call it through CallWindowProc. The WNDPROC
// overload stores a procedure and returns the token of the one it replaces.
LONG GetWindowLong(HWND window, int index);
LONG SetWindowLong(HWND window, int index, LONG value);
LONG SetWindowLong(HWND window, int index, WNDPROC procedure);
LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Placement. Rectangles of top-level windows are in screen coordinates,
// those of child windows in the client coordinates of their parent.
BOOL ShowWindow(HWND window, int command);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL BringWindowToTop(HWND window);
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL ClientToScreen(HWND window, LPPOINT point);
BOOL ScreenToClient(HWND window, LPPOINT point);
// Returns the horizontal offset in the low word and the vertical one in the
// high word; NULL stands for the screen.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
// The deepest visible, enabled window under a screen point.
HWND WindowFromPoint(POINT point);
// The visible child of parent under a point in parent's client coordinates,
// parent itself when no child is there, NULL outside parent.
HWND ChildWindowFromPoint(HWND parent, POINT point);

// Activation, focus and capture. The foreground window is device-wide;
// the active, focus and capture windows are those of the calling thread.
// SetForegroundWindow with the handle's lowest bit set also brings the
// window's owned pop-ups forward.
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetActiveWindow();
HWND SetActiveWindow(HWND window);
HWND GetFocus();
HWND SetFocus(HWND window);
HWND GetCapture();
HWND SetCapture(HWND window);
BOOL ReleaseCapture();

// Messages. GetMessage blocks until a message arrives and returns 0 for
// WM_QUIT, -1 for an invalid filter window. While a thread waits in
// GetMessage, PeekMessage or SendMessage it handles messages that other
// threads send to it. Retrieval order: messages sent from other threads,
// posted messages, WM_QUIT, input, WM_PAINT, WM_TIMER.
BOOL GetMessage(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessage(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Gives up after timeout milliseconds of device time (FALSE with
// ERROR_TIMEOUT); *result receives the answer when there is one.
LRESULT SendMessageTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                           DWORD_PTR* result);
// Sends without waiting for the answer when the window is another thread's.
BOOL SendNotifyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL InSendMessage();
// Answers the message another thread sent and the calling thread is
// handling now: the sender's SendMessage returns result at once while the
// handler goes on, and what the handler returns later is dropped. FALSE
// when the thread is handling no message from another thread (a message it
// sent itself is a plain call), or has answered this one already.
BOOL ReplyMessage(LRESULT result);
// Message numbers from 0xC000 that every process of the device agrees on.
UINT RegisterWindowMessage(LPCWSTR name);
// The screen position (x in the low word) and tick time of the message the
// calling thread retrieved last.
DWORD GetMessagePos();
LONG GetMessageTime();
// Waits until a message is in the calling thread's queue.
BOOL WaitMessage();

// Timers, driven by the device clock. A timer of a window may be set from
// any thread; its WM_TIMER arrives on the window's thread after posted
// messages, input and painting, at most one pending per timer. SetTimer
// with a window returns timerId; without one it makes a thread timer and
// returns its new id.
UINT_PTR SetTimer(HWND window, UINT_PTR timerId, UINT elapse, TIMERPROC callback);
BOOL KillTimer(HWND window, UINT_PTR timerId);

// Painting. Update regions are in client coordinates; InvalidateRect may be
// called from any thread. BeginPaint sends WM_ERASEBKGND when the update
// asked for erasing and returns a DC clipped to the update region.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
BOOL UpdateWindow(HWND window);
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetWindowDC(HWND window);

// Input.
void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, DWORD extraInfo);
// Bit 0x8000: the key is down now (GetAsyncKeyState) or was when the
// calling thread's last input message was generated (GetKeyState); bit 1 of
// GetKeyState is the key's toggle state.
SHORT GetAsyncKeyState(int virtualKey);
SHORT GetKeyState(int virtualKey);

// Shell hooks: a registered window is posted the message
// RegisterWindowMessage(u"SHELLHOOK") when the device's foreground window
// changes (wParam HSHELL_WINDOWACTIVATED, lParam the new one, 0 for none),
// when the foreground window's title changes (HSHELL_REDRAW, lParam that
// window) and when a top-level window of this process is destroyed
// (HSHELL_WINDOWDESTROYED, lParam the window). FALSE with
// ERROR_INVALID_WINDOW_HANDLE for a window that is not this process's;
// a window is registered once however often it asks, and its registration
// goes when it is destroyed.
#define HSHELL_WINDOWDESTROYED 2
#define HSHELL_WINDOWACTIVATED 4
#define HSHELL_REDRAW 6
BOOL RegisterShellHookWindow(HWND window);
BOOL DeregisterShellHookWindow(HWND window);

// Hot keys, device-wide: a key with these modifiers goes to window as
// WM_HOTKEY (wParam id, lParam MAKELONG(modifiers, virtualKey)) whichever
// window is in front; with MOD_KEYUP the release comes as WM_HOTKEY too
// (MOD_KEYUP set in lParam's low word), without it the release comes to
// window as WM_KEYUP. A key another window holds fails with
// ERROR_HOTKEY_ALREADY_REGISTERED; unknown modifiers, key 0 or 255 with
// ERROR_INVALID_PARAMETER; a window that is not this process's with
// ERROR_INVALID_WINDOW_HANDLE. A window's hot keys go when it is destroyed,
// a process's when it ends.
BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey);
// FALSE with ERROR_HOTKEY_NOT_REGISTERED when window has no hot key id.
BOOL UnregisterHotKey(HWND window, int id);
// Takes the hot key (modifiers, virtualKey) from whoever holds it, so that
// another program can register it; the holder gets it back once the key is
// free again. Found by programs through GetProcAddress, hence C linkage.
// FALSE with ERROR_HOTKEY_NOT_REGISTERED when nobody held the key.
extern "C" BOOL UnregisterFunc1(UINT modifiers, UINT virtualKey);
BOOL MessageBeep(UINT type);
HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name);
HCURSOR SetCursor(HCURSOR cursor);
UINT GetDoubleClickTime();
