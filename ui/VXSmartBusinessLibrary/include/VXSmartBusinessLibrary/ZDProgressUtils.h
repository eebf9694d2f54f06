#pragma once
// The one place through which screens show transient feedback and error
// messages: progress HUDs (drawn by VXProgressHUD), a one-button error
// alert, and the network-error alert whose "Help" button opens the network
// check page. Every alert goes through the shared modal alert queue, so
// alerts appear one at a time and an alert whose title is already queued is
// dropped. VXNetworkErrorFactory turns raw request failures into three
// errors of one domain; ZDLoadingView is the small inline "Loading" row.
// Stateless class operations; main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"
#include "vx/ui/View.h"

namespace vx {
class ActivityIndicatorView;
class Label;
class Window;
}  // namespace vx

class VXProgressHUD;

inline constexpr const char* kVXNetworkErrorDomain = "VXNetworkErrorDomain";
inline constexpr const char* kVXNetworkUnderlyingUserInfoKey = "VXNetworkUnderlyingUserInfo";
inline constexpr const char* kVXNetworkStatusCodeKey = "statusCode";
// Where a user-info dictionary keeps the localized description.
inline constexpr const char* kVXLocalizedDescriptionKey = "NSLocalizedDescription";

enum VXNetworkErrorCode : std::int64_t {
  VXNetworkErrorServer = 1,
  VXNetworkErrorNoNetwork = 2,
  VXNetworkErrorSSL = 3,
};

// Any error of this code is a failed request as far as the alerts go.
inline constexpr std::int64_t kVXRequestFailedErrorCode = 1500;

// The platform's URL-loading failures that the classifier recognises.
inline constexpr std::int64_t kVXURLErrorSecureConnectionFailed = -1200;
inline constexpr std::int64_t kVXURLErrorNotConnectedToInternet = -1009;
inline constexpr std::int64_t kVXURLErrorNetworkConnectionLost = -1005;

class VXNetworkErrorFactory {
 public:
  static vx::Error noNetworkError() { return noNetworkErrorWithUnderlyingUserInfo(nullptr); }
  static vx::Error serverError() { return serverErrorWithUnderlyingUserInfo(nullptr); }
  static vx::Error SSLError() { return SSLErrorWithUnderlyingUserInfo(nullptr); }
  static vx::Error noNetworkErrorWithUnderlyingUserInfo(const vx::Dictionary* userInfo);
  static vx::Error serverErrorWithUnderlyingUserInfo(const vx::Dictionary* userInfo);
  static vx::Error SSLErrorWithUnderlyingUserInfo(const vx::Dictionary* userInfo);
  static vx::Dictionary userInfoWithUnderlyingUserInfo(const vx::Dictionary* userInfo,
                                                       const std::string& localizedDescription);
  // Classifies the user info of a failed request and its underlying error
  // (this system keeps the underlying error beside the user info): by the
  // underlying error's code when there is one, else by a "statusCode"
  // number in 400...599. Nothing for anything else.
  static std::optional<vx::Error> errorWithUserInfo(const vx::Dictionary* userInfo,
                                                    const vx::Error* underlying = nullptr);
  // The same for a failed request's error.
  static std::optional<vx::Error> errorWithUserInfo(const vx::Error& failed) {
    return errorWithUserInfo(&failed.userInfo(), failed.underlyingError().get());
  }
};

class ZDProgressUtils {
 public:
  using Completion = std::function<void()>;

  // ---- HUDs (a null view means getKeyWindow())
  // Hides every HUD of the view first.
  static std::shared_ptr<VXProgressHUD> showMessag(const std::string& text, vx::View* view);
  static std::shared_ptr<VXProgressHUD> showMessagBelowTopbarView(const std::string& text, vx::View* view);
  // Earlier HUDs stay.
  static void showSuccess(const std::string& text, vx::View* view);
  static void showSuccess(const std::string& text, vx::View* view, Completion block);
  static void showWarning(const std::string& text, vx::View* view, Completion block);
  // Hides every HUD of the view, then a tip with the named icon.
  static void show(const std::string& text, const std::string& icon, vx::View* view, float delay,
                   Completion block);
  // The animated flag has no effect.
  static void hideHUDForView(vx::View* view, bool animated);
  static std::shared_ptr<vx::Window> getKeyWindow();

  // ---- Alerts
  static void showError(const vx::Error& error);
  static void showError(const std::string& message);
  // A string or an error-shaped value; anything else shows nothing.
  static void showError(const vx::Value& value);
  static void showErrorWithAlertVC(const vx::Error& error) { showError(error); }
  static void showErrorWithAlertVC(const std::string& message) { showError(message); }
  static void showError(const vx::Error& error, const std::string& buttonTitle);
  static void showError(const std::string& message, const std::string& buttonTitle);
  static void showAlertWithNetworkError(const std::optional<vx::Error>& error);
  static void showAlertViewWithTitle(const std::string& title, const std::string& buttonTitle);
  // The network-error alert with "Help", styled as the diagnostics module
  // styles it.
  static void showNetworkError(const vx::Error& error);
  // Answers whether the maker's web host is reachable; when it is not,
  // shows the no-network alert.
  static bool checkNetworkShowError();

  // The host checkNetworkShowError probes: a setting; empty (the default)
  // probes the general internet route.
  static void setNetworkCheckHost(std::string host);
  static const std::string& networkCheckHost();

  // The class name of the network check page that "Help" opens.
  static constexpr const char* kCheckNetworkPageClassName = "VXCheckNetworkViewController";
};

// The small inline "Loading" row: a spinner and the platform's "Loading"
// text, the main screen's width wide and 20 high.
class ZDLoadingView : public vx::View {
  VX_DECLARE_CLASS(ZDLoadingView, vx::View)

 public:
  // Builds the row whatever frame is given.
  explicit ZDLoadingView(const vx::Rect& frame = vx::Rect::zero());

  const std::shared_ptr<vx::ActivityIndicatorView>& indicator() const { return indicator_; }
  const std::shared_ptr<vx::Label>& label() const { return label_; }

 private:
  std::shared_ptr<vx::ActivityIndicatorView> indicator_;
  std::shared_ptr<vx::Label> label_;
};
