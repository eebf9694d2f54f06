#pragma once
// Presents the country picker, inside the application's navigation
// controller with its own bar, from the topmost page; the delegate hears
// the choice and closes the picker.
#include <memory>

#include "VXSmartBusinessLibrary/ZDSelectCountryViewController.h"

void vxLoginPresentCountryPicker(const std::weak_ptr<ATSelectCountryDelegate>& delegate);
