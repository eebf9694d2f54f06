#include "VXSmartBusinessLibrary/VXVectorAnimationView.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "VXLogMacro/VXLogMacro.h"
#include "vx/runtime/Json.h"

namespace {

constexpr const char* kAnimationLogTag = "OtherModule";

}  // namespace

VXVectorAnimationView::~VXVectorAnimationView() {
  if (link_) link_->invalidate();
}

std::shared_ptr<VXVectorAnimationView> VXVectorAnimationView::animationNamed(const std::string& name,
                                                                           const std::string& bundlePath) {
  auto view = std::make_shared<VXVectorAnimationView>();
  view->vx_setAnimationNamed(name, bundlePath);
  return view;
}

void VXVectorAnimationView::vx_setAnimationNamed(const std::string& name, const std::string& bundlePath) {
  name_ = name;
  loaded_ = false;
  duration_ = kFallbackDuration;
  const std::string path = bundlePath + "/" + name + ".json";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  auto parsed = in ? vx::parseJson(text.str()) : vx::Result<vx::Value>(vx::Error("VXVectorAnimation", 1, "missing"));
  if (!parsed.ok() || !parsed.value().isDictionary()) {
    VXLogWarn(kAnimationLogTag, "animation %s unreadable at %s", name.c_str(), path.c_str());
    return;
  }
  const vx::Value& animation = parsed.value();
  double rate = animation["fr"].asDouble();
  double frames = animation["op"].asDouble() - animation["ip"].asDouble();
  if (rate <= 0 || frames <= 0) {
    VXLogWarn(kAnimationLogTag, "animation %s has no frames", name.c_str());
    return;
  }
  loaded_ = true;
  duration_ = frames / rate;
  setNeedsDisplay();
}

void VXVectorAnimationView::setCurrentProgress(double progress) {
  progress_ = std::clamp(progress, 0.0, 1.0);
  setNeedsDisplay();
}

void VXVectorAnimationView::playFromProgress(double from, double to, std::function<void(bool finished)> completion) {
  stop(false);
  from_ = std::clamp(from, 0.0, 1.0);
  to_ = std::clamp(to, 0.0, 1.0);
  setCurrentProgress(from_);
  completion_ = std::move(completion);
  std::weak_ptr<VXVectorAnimationView> weakSelf = std::static_pointer_cast<VXVectorAnimationView>(shared());
  link_ = vx::DisplayLink::create([weakSelf](vx::DisplayLink& link) {
    if (auto self = weakSelf.lock()) self->step(link.duration());
  });
  link_->addToMainRunLoop();
}

void VXVectorAnimationView::pause() { stop(false); }

void VXVectorAnimationView::step(double seconds) {
  const double delta = seconds * speed_ / duration_;
  const bool forward = to_ >= from_;
  double next = progress_ + (forward ? delta : -delta);
  const bool reached = forward ? next >= to_ : next <= to_;
  if (!reached) {
    setCurrentProgress(next);
    return;
  }
  if (loop_) {
    setCurrentProgress(from_);
    return;
  }
  setCurrentProgress(to_);
  stop(true);
}

void VXVectorAnimationView::stop(bool finished) {
  if (link_) {
    link_->invalidate();
    link_.reset();
  }
  auto completion = std::move(completion_);
  completion_ = nullptr;
  if (completion) completion(finished);
}

vx::DumpDescription VXVectorAnimationView::debugDescriptionForDump() const {
  auto description = vx::View::debugDescriptionForDump();
  description.kind = "VectorAnimation";
  description.text = name_;
  std::ostringstream state;
  state << "progress " << progress_ << (link_ ? " playing" : "");
  description.state = state.str();
  return description;
}
