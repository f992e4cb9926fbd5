#include "zelk/display/BitmapText.h"

#include <algorithm>
#include <cmath>

#include "runtime/Draw.h"
#include "runtime/Library.h"
#include "runtime/Stage.h"
#include "zelk/utils/clearContainer.h"

namespace zelk {

namespace {
// Transparent white: what the buffer holds wherever the text leaves it untouched.
constexpr std::uint32_t kTransparentWhite = 0xFFFFFF00;
}  // namespace

BitmapText::BitmapText() {
    stop();
    added_ = addEventListener(runtime::EventType::ADDED_TO_STAGE, [this](runtime::Event& e) {
        if (e.target() == this) onAddedToStage();
    });
}

BitmapText::~BitmapText() = default;

void BitmapText::childrenBuilt() {
    MovieClip::childrenBuilt();
    setup();
}

void BitmapText::setup() {
    if (setUp_) return;
    setUp_ = true;
    for (int i = numChildren() - 1; i >= 0; --i)
        if (auto field = std::dynamic_pointer_cast<runtime::TextField>(getChildAt(i))) {
            field_ = field;
            break;
        }
}

void BitmapText::onAddedToStage() {
    // Only the first entry draws; from then on the label waits to leave.
    added_.reset();
    setup();
    update();
    removed_ = addEventListener(runtime::EventType::REMOVED_FROM_STAGE, [this](runtime::Event& e) {
        if (e.target() == this) onRemovedFromStage();
    });
    // A window that is resized or moved to a screen of another density gets the text drawn again.
    if (auto* s = stage())
        densityChange_ = s->addEventListener(runtime::Stage::PIXEL_DENSITY_CHANGE, [this](runtime::Event&) {
            if (field_ && snapshot_ && pixelDensity() != shownDensity_) update();
        });
}

void BitmapText::onRemovedFromStage() {
    removed_.reset();
    densityChange_.reset();
    freeSnapshot();
    field_.reset();
    clearContainer(*this);
}

std::optional<std::string> BitmapText::dumpText() const {
    if (!field_ || field_->parent() == this) return std::nullopt;
    return field_->text();
}

std::string BitmapText::text() const {
    return field_ ? field_->text() : std::string();
}

void BitmapText::setText(const std::string& text) {
    setup();
    if (!field_) return;
    // The same plain text again: the snapshot shows it already.
    if (snapshot_ && field_->htmlText() == runtime::escapeMarkup(text) && field_->text() == text) return;
    field_->setText(text);
    update();
}

std::string BitmapText::htmlText() const {
    return field_ ? field_->htmlText() : std::string();
}

void BitmapText::setHtmlText(const std::string& markup) {
    setup();
    if (!field_) return;
    field_->setHtmlText(markup);
    update();
}

void BitmapText::setSmoothing(bool v) {
    smoothing_ = v;
    if (snapshot_) snapshot_->setSmoothing(v);
}

void BitmapText::freeSnapshot() {
    if (!snapshot_) return;
    removeChild(snapshot_.get());
    snapshot_->setBitmapData(nullptr);
    snapshot_.reset();
}

void BitmapText::update() {
    setup();
    if (!field_) return;
    freeSnapshot();
    // Drawn at the pixel scale the label is shown at (a phone's fitted design area, a high-DPI window),
    // so the text stays as crisp as a live field; the bitmap is then shown scaled back by as much.
    double density = pixelDensity();
    shownDensity_ = density;
    // Whole pixels: a fractional edge still gets its column rather than being cut off.
    int width = static_cast<int>(std::ceil(field_->width() * density));
    int height = static_cast<int>(std::ceil(field_->height() * density));
    auto pixels = runtime::Image::create(width, height);
    if (!pixels) return;
    pixels->fill(kTransparentWhite);

    addChild(field_);
    // The drawing is of the content, so a label hidden for now still gets its snapshot.
    bool wasVisible = visible();
    setVisible(true);
    // Drawn from the field's corner, so a field placed away from the origin is neither shifted twice
    // nor cut off on the far side once the bitmap stands where the field stood.
    runtime::drawInto(
        *pixels, *this,
        runtime::Matrix{density, 0, 0, density, -field_->x() * density, -field_->y() * density});
    setVisible(wasVisible);
    removeChild(field_.get());
    // Edges keep the field's own colours instead of paling towards the white beneath them.
    pixels->unblend(kTransparentWhite >> 8);

    snapshot_ = runtime::make<runtime::Bitmap>("snapshot", pixels);
    snapshot_->setPixelSnapping(true);
    snapshot_->setSmoothing(smoothing_);
    snapshot_->setPosition(field_->x(), field_->y());
    if (density != 1) snapshot_->setScale(1 / density);
    addChild(snapshot_);
}

double BitmapText::pixelDensity() const {
    auto* s = stage();
    if (!s) return 1;
    runtime::Matrix m = concatenatedMatrix();
    double scale = std::sqrt(m.a * m.a + m.b * m.b) * s->pixelDensity();
    if (!(scale > 0) || !std::isfinite(scale)) return 1;
    // Quarter steps, at least 1 and at most 8: enough for any screen, and a buffer stays small.
    return std::clamp(std::ceil(scale * 4) / 4, 1.0, 8.0);
}

}  // namespace zelk
