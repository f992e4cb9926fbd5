/*
 * Moves named numeric properties of a target towards set values over time. A tween is queued with
 * its seconds turned into milliseconds on the caller's clock, and update eases its progress and
 * writes the result through setNumber. While update walks the list, a tween that ends is only
 * marked killed, and the marked ones are erased after the walk. Finished tweens are gathered in a
 * second list, which keeps them alive until their callbacks have run.
 */
#include "runtime/Tween.h"

#include <algorithm>
#include <cmath>

namespace runtime {

namespace Easing {
double linear(double t) {
    return t;
}
double expoIn(double t) {
    // The curve itself gives 2^-10, about 0.001, at t = 0, so the start is pinned to exactly 0.
    return t <= 0 ? 0 : std::pow(2.0, 10 * (t - 1));
}
double expoOut(double t) {
    return t >= 1 ? 1 : 1 - std::pow(2.0, -10 * t);
}
double expoInOut(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Both halves give 0.5 at t = 0.5, so the curve has no jump where they meet.
    return t < 0.5 ? 0.5 * std::pow(2.0, 20 * t - 10) : 1 - 0.5 * std::pow(2.0, -20 * t + 10);
}
double quadOut(double t) {
    return 1 - (1 - t) * (1 - t);
}
}  // namespace Easing

void TweenManager::to(const std::shared_ptr<NumericProperties>& target, double seconds, TweenVars vars,
                      double now) {
    if (!target) return;
    auto t = std::make_shared<Tween>();
    t->target = target;
    t->key = target.get();
    t->start = now + std::max(0.0, vars.delay) * 1000.0;
    t->duration = std::max(0.0, seconds) * 1000.0;
    t->ease = vars.ease ? vars.ease : Easing::DEFAULT;
    t->to = std::move(vars.to);
    t->onComplete = std::move(vars.onComplete);
    tweens_.push_back(std::move(t));
}

void TweenManager::killTweensOf(const NumericProperties* target) {
    for (auto& t : tweens_)
        if (t->key == target) t->killed = true;
    // Erasing during an update would shift the entries under its index and leave its saved count
    // too large.
    if (!updating_)
        tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->killed; }),
                      tweens_.end());
}

bool TweenManager::isTweening(const NumericProperties* target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](auto& t) { return t->key == target && !t->killed; });
}

void TweenManager::update(double now) {
    updating_ = true;
    // Tweens made by callbacks during this update wait for the next frame.
    std::size_t n = tweens_.size();
    std::vector<std::shared_ptr<Tween>> finished;
    for (std::size_t i = 0; i < n; ++i) {
        // The copied pointer stays good even if a setNumber below leads to a new tween and the
        // vector reallocates.
        auto tw = tweens_[i];
        if (tw->killed) continue;
        auto target = tw->target.lock();
        if (!target) {
            tw->killed = true;
            continue;
        }
        if (now < tw->start) continue;
        if (!tw->started) {
            tw->started = true;
            tw->from.clear();
            // from and to are matched by index; a property the target cannot read starts at 0.
            for (auto& [prop, _] : tw->to) tw->from.push_back(target->getNumber(prop).value_or(0));
        }
        // A zero duration finishes at once and avoids dividing by zero. With start 1000, duration
        // 500 and now 1250, p is 0.5; quadOut makes that 0.75, so 10 to 20 gives 17.5.
        double p = tw->duration <= 0 ? 1.0 : std::min(1.0, (now - tw->start) / tw->duration);
        double e = p >= 1 ? 1.0 : tw->ease(p);
        for (std::size_t k = 0; k < tw->to.size(); ++k) {
            // The last step writes the target value itself, free of rounding.
            double v = p >= 1 ? tw->to[k].second : tw->from[k] + (tw->to[k].second - tw->from[k]) * e;
            target->setNumber(tw->to[k].first, v);
        }
        if (p >= 1) {
            tw->killed = true;
            finished.push_back(tw);
        }
    }
    updating_ = false;
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->killed; }),
                  tweens_.end());
    // Callbacks run after the list is settled, so they may start or kill tweens freely.
    for (auto& tw : finished)
        if (tw->onComplete && !tw->target.expired()) tw->onComplete();
}

}  // namespace runtime
