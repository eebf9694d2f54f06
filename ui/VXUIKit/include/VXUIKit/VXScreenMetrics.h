#pragma once
// Screen sizes, safe areas, bar heights and the lengths derived from them.
// Everything is read from the platform at each call, except whether the
// screen has a notch, which is worked out once (see vx_isNotchScreen).
// Designs are drawn for a 375-point-wide screen; the vxScaled* functions
// turn a design length into one for the current screen.

#include "vx/ui/Geometry.h"

// Design width for which designed lengths are given.
inline constexpr double kVXDesignScreenWidth = 375;
// Navigation bar height, added to the status bar height.
inline constexpr double kVXNavigationBarHeight = 44;
// Tab bar height without the bottom safe area.
inline constexpr double kVXTabBarHeight = 49;
// Status bar height on screens without a notch (and before system 11).
inline constexpr double kVXPlainStatusBarHeight = 20;

// The system version as a number (the major version of the platform).
double vxSystemVersion();

vx::Rect vxScreenBounds();
double vxScreenWidth();
double vxScreenHeight();

// Safe-area insets of the key window; zero before system 11. Without a key
// window the screen's own insets are read: they are what the full-screen
// window the application installs at launch gets.
vx::EdgeInsets vxSafeAreaInsets();
double vxSafeAreaTop();
double vxSafeAreaBottom();

// Whether the screen has a notch: the key window's bottom safe-area inset
// is above 0. Worked out on the first call and kept; only a change of the
// screen's own metrics (another simulated phone) makes it be worked out
// again. NO before system 11.
bool vx_isNotchScreen();
// System 11 or later and vx_isNotchScreen.
bool vxIsNotchScreen();
// 20 before system 11 or without a notch, else the key window's top inset.
double vxStatusBarHeight();
// vxStatusBarHeight plus the navigation bar.
double vxStatusAndNaviBarHeight();
// 49 plus the bottom safe area (49 before system 11).
double vxTabBarHeight();

// length * screen width / 375, rounded to whole device pixels (halves away
// from zero). The screen width scales heights and vertical insets too, so a
// designed square stays square.
double vxScaledByScreenWidth(double length);
vx::Size vxScaledSizeByScreenWidth(double width, double height);
vx::EdgeInsets vxScaledInsetsByScreenWidth(double top, double left, double bottom, double right);

// Forgets the kept notch answer (between tests).
void vxResetNotchScreenForTesting();
