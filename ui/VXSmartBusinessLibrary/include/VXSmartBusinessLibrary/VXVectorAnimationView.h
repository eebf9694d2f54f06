#pragma once
// A player of vector animations (the JSON animation files of the library's
// resource bundle): it shows one animation and moves its progress, 0 to 1,
// either set directly or played over the animation's own duration on the
// main run loop's frames. Only the timing of an animation file is read:
// "fr" (frames per second), "ip" and "op" (first and last frame).
// Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "vx/ui/DisplayLink.h"
#include "vx/ui/View.h"

class VXVectorAnimationView : public vx::View {
  VX_DECLARE_CLASS(VXVectorAnimationView, vx::View)

 public:
  // Seconds of an animation whose file is missing or unreadable.
  static constexpr double kFallbackDuration = 1;

  VXVectorAnimationView() = default;
  ~VXVectorAnimationView() override;
  // "<bundlePath>/<name>.json".
  static std::shared_ptr<VXVectorAnimationView> animationNamed(const std::string& name, const std::string& bundlePath);

  // Loads another animation into this view in place (progress 0, stopped).
  void vx_setAnimationNamed(const std::string& name, const std::string& bundlePath);
  const std::string& animationName() const { return name_; }
  // Whether the file was read; the view still plays a missing animation
  // for kFallbackDuration, showing nothing.
  bool isAnimationLoaded() const { return loaded_; }
  // Seconds from progress 0 to 1 at speed 1.
  double duration() const { return duration_; }

  // Plays from one progress to the other; `completion` hears true when the
  // end is reached, false when a pause or another play cuts it short. A
  // looping play starts again at `from` each time it reaches `to`.
  void playFromProgress(double from, double to, std::function<void(bool finished)> completion = nullptr);
  void pause();
  bool isAnimationPlaying() const { return link_ != nullptr; }
  double currentProgress() const { return progress_; }
  void setCurrentProgress(double progress);
  bool loopAnimation() const { return loop_; }
  void setLoopAnimation(bool loop) { loop_ = loop; }
  double animationSpeed() const { return speed_; }
  void setAnimationSpeed(double speed) { speed_ = speed; }

  vx::DumpDescription debugDescriptionForDump() const override;

 private:
  void step(double seconds);
  void stop(bool finished);

  std::string name_;
  bool loaded_ = false;
  double duration_ = kFallbackDuration;
  double progress_ = 0;
  double from_ = 0;
  double to_ = 1;
  bool loop_ = false;
  double speed_ = 1;
  std::shared_ptr<vx::DisplayLink> link_;
  std::function<void(bool)> completion_;
};
