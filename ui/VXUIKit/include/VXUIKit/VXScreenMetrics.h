#pragma once
// Screen sizes and the lengths derived from them. Designs are drawn for a
// 375-point-wide screen; vxScaledByScreenWidth turns a design length into
// one for the current screen.

double vxScreenWidth();
double vxScreenHeight();

// length * screen width / 375, rounded to whole device pixels.
double vxScaledByScreenWidth(double length);

// Bottom safe-area inset of the key window (the screen's when there is no
// key window).
double vxSafeAreaBottom();
// A screen whose top safe-area inset is larger than a plain status bar.
bool vxIsNotchScreen();
// 20 on screens without a notch, else the key window's top safe-area inset.
double vxStatusBarHeight();
