#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runtime {

// Anything whose numeric properties can be read and written by name (display objects, sound channels).
class NumericProperties {
  public:
    virtual ~NumericProperties() = default;
    virtual std::optional<double> getNumber(std::string_view property) const = 0;
    virtual bool setNumber(std::string_view property, double value) = 0;
};

// Easing: progress 0..1 in, eased progress out.
using Ease = double (*)(double);
namespace Easing {
double linear(double t);
double expoIn(double t);
double expoOut(double t);
double expoInOut(double t);
double quadOut(double t);
// Used when a tween names no ease.
inline constexpr Ease DEFAULT = quadOut;
}  // namespace Easing

struct TweenVars {
    std::vector<std::pair<std::string, double>> to;  // property name, target value
    Ease ease = nullptr;                             // null: Easing::DEFAULT
    double delay = 0;                                // seconds before it starts
    std::function<void()> onComplete = {};
};

// Runs every tween of the program; advanced once per display frame on the program clock.
class TweenManager {
  public:
    // Animates the target's properties over `seconds`. The start values are read when the delay is over.
    // Holds the target weakly: a target that goes away ends its tweens silently.
    void to(const std::shared_ptr<NumericProperties>& target, double seconds, TweenVars vars, double now);
    // Stops every running tween of the target where it is; none of their callbacks run.
    void killTweensOf(const NumericProperties* target);
    bool isTweening(const NumericProperties* target) const;
    std::size_t count() const { return tweens_.size(); }
    bool active() const { return !tweens_.empty(); }

    // Moves every tween to the program time `now`; finished ones set their targets and call back.
    void update(double now);

  private:
    struct Tween {
        std::weak_ptr<NumericProperties> target;
        const NumericProperties* key;
        double start;     // program ms when it begins moving
        double duration;  // ms
        Ease ease;
        std::vector<std::pair<std::string, double>> to;
        std::vector<double> from;
        bool started = false;
        bool killed = false;
        std::function<void()> onComplete;
    };
    std::vector<std::shared_ptr<Tween>> tweens_;
    bool updating_ = false;
};

}  // namespace runtime
