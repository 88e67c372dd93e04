#pragma once
// The suite's colour blend: a colour laid over a rectangle of a DC with a
// weight out of 256, as the hub's active-tab highlight is drawn.

#include <platform/GdiTypes.h>

// Every byte (blue, green, red) of every pixel in rect becomes
// (old * (255 - t) + component * t) >> 8, where t = min(weight, 255) and
// component is colour's matching channel. Weight 0 therefore darkens each
// byte to old * 255 / 256, as the handheld's blend does. A negative weight
// counts as 0. Only the part of rect inside the DC's clip box is touched;
// an empty rectangle, a null rect or a DC that is not one draws nothing.
void BlendRect(HDC hdc, const RECT* rect, COLORREF colour, int weight);
