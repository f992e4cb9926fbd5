/*
 * Shows or hides margin tiles according to how much of the stage lies outside the 960 x 600 design
 * area. follow() remembers the content weakly and listens for stage changes; each change runs
 * refit(), which copies the content's position and scale, converts the visible area to design
 * units and passes it to showArea().
 */
#include "screens/main/Backdrop.h"

#include "runtime/Library.h"
#include "runtime/Stage.h"

namespace screens::main {

namespace {
constexpr double DESIGN_WIDTH = 960;
constexpr double DESIGN_HEIGHT = 600;
constexpr double TILE_OVERLAP = 1;

bool meets(const runtime::Rectangle& a, const runtime::Rectangle& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
}  // namespace

Backdrop::Backdrop() {
    setName("backdrop");
    stop();
    // Margins take no taps: they fall through to the stage.
    setMouseEnabled(false);
    setMouseChildren(false);
}

Backdrop::~Backdrop() = default;

int Backdrop::showArea(const runtime::Rectangle& area) {
    runtime::Rectangle design{0, 0, DESIGN_WIDTH, DESIGN_HEIGHT};
    // A hair inside, so a margin thinner than a rounding error shows nothing.
    runtime::Rectangle seen{area.x + 0.01, area.y + 0.01, area.width - 0.02, area.height - 0.02};
    // For example, a seen area from -120 to 1080 across gives margins on both sides, while one of
    // exactly 960 x 600 hides every tile.
    bool margins = seen.x < 0 || seen.y < 0 || seen.x + seen.width > DESIGN_WIDTH ||
                   seen.y + seen.height > DESIGN_HEIGHT;
    int shown = 0;
    for (auto& tile : children()) {
        // Tiles overlap their neighbours by a unit: their own place is that much inside.
        runtime::Rectangle r{tile->x() + TILE_OVERLAP, tile->y() + TILE_OVERLAP,
                             tile->width() - 2 * TILE_OVERLAP, tile->height() - 2 * TILE_OVERLAP};
        // A tile wholly inside the design area stays hidden, but one straddling its edge counts as
        // margin art.
        bool show = margins && meets(r, seen) &&
                    !(r.x >= design.x && r.y >= design.y && r.x + r.width <= design.width &&
                      r.y + r.height <= design.height);
        if (tile->visible() != show) tile->setVisible(show);
        shown += show ? 1 : 0;
    }
    return shown;
}

void Backdrop::follow(const std::shared_ptr<runtime::DisplayObject>& content) {
    content_ = content;
    // Old listeners go first, so a repeated call leaves one of each.
    visibleChange_.reset();
    resize_.reset();
    if (auto* s = stage()) {
        visibleChange_ =
            s->addEventListener(runtime::Stage::VISIBLE_AREA_CHANGE, [this](runtime::Event&) { refit(); });
        resize_ = s->addEventListener(runtime::EventType::RESIZE, [this](runtime::Event&) { refit(); });
    }
    refit();
}

void Backdrop::refit() {
    auto content = content_.lock();
    auto* s = stage();
    if (!content || !s) return;
    setPosition(content->x(), content->y());
    setScaleX(content->scaleX());
    setScaleY(content->scaleY());
    double scale = content->scaleX();
    // The negated test also stops NaN before the divisions below.
    if (!(scale > 0)) return;
    runtime::Rectangle v = s->visibleArea();
    // With content at x 240 and scale 2, stage x 0 becomes -120.
    showArea({(v.x - content->x()) / scale, (v.y - content->y()) / scale, v.width / scale, v.height / scale});
}

}  // namespace screens::main
