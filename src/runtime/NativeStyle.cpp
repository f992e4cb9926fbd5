/*
 * Builds the pieces native windows are made of: veil, panel, text and button. Panels and buttons
 * are drawn in design units for the caller to scale by stageScale, while the veil takes the
 * stage's own size and so must be sized again when the stage changes. makeButton gets its label
 * from makeText.
 */
#include "runtime/NativeStyle.h"

#include <algorithm>

#include "runtime/Input.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"

namespace runtime::nativeStyle {

namespace {
// A button keeps its own click listener, so it works as long as it exists.
class NativeButton : public Sprite {
  public:
    std::string kind() const override { return "NativeButton"; }
    Subscription click;
};
}  // namespace

// The smaller ratio wins, so the whole design area fits: a 1280 x 600 stage gives min(1.33, 1) =
// 1.
double stageScale() {
    auto& stage = Runtime::instance().stage();
    return std::min(stage.stageWidth() / 960.0, stage.stageHeight() / 600.0);
}

void sizeVeil(Sprite& veil, double alpha) {
    auto& stage = Runtime::instance().stage();
    // Without the clear, each resize would lay another translucent rectangle over the last: two at
    // 0.55 would cover about 0.80.
    veil.graphics().clear();
    veil.graphics().beginFill(0x000000, alpha);
    veil.graphics().drawRect(0, 0, stage.stageWidth(), stage.stageHeight());
    veil.graphics().endFill();
}

std::shared_ptr<Sprite> makeVeil(double alpha) {
    auto veil = make<Sprite>("veil");
    sizeVeil(*veil, alpha);
    return veil;
}

// Later shapes cover earlier ones, so the order runs from shadow to edge, frame and inner panel,
// which leaves a frame 9 units wide. Nothing is cleared first, so a second call draws over the old
// panel.
void drawPanel(Sprite& into, double width, double height) {
    auto& g = into.graphics();
    g.beginFill(0x000000, 0.4);
    g.drawRoundRect(2, 6, width, height, 20);
    g.beginFill(FRAME_EDGE);
    g.drawRoundRect(-1, -1, width + 2, height + 2, 21);
    g.beginFill(FRAME);
    g.drawRoundRect(0, 0, width, height, 20);
    g.beginFill(PANEL);
    g.drawRoundRect(9, 9, width - 18, height - 18, 14);
    // A thin gold band at the top, as on the game's own panels.
    g.beginFill(GOLD, 0.85);
    g.drawRoundRect(width / 2 - 30, 3, 60, 5, 2);
    g.endFill();
}

std::shared_ptr<TextField> makeText(const std::string& text, double size, std::uint32_t color, bool bold,
                                    TextAlign align, double width, double height, bool wrap) {
    auto field = make<TextField>("text");
    TextFormat f = field->defaultTextFormat();
    f.font = FONT;
    f.size = size;
    f.color = color;
    f.bold = bold;
    f.align = align;
    field->setDefaultTextFormat(f);
    field->setMultiline(wrap);
    field->setWordWrap(wrap);
    field->setWidth(width);
    field->setHeight(height);
    field->setMouseEnabled(false);
    field->setText(text);
    return field;
}

std::shared_ptr<Sprite> makeButton(const std::string& name, const std::string& label, double width,
                                   double height, bool quiet, std::function<void()> onPress) {
    auto button = make<NativeButton>(name);
    auto& g = button->graphics();
    g.beginFill(FRAME_EDGE);
    g.drawRoundRect(-1, -1, width + 2, height + 2, 13);
    g.beginFill(quiet ? BUTTON_QUIET : BUTTON);
    g.drawRoundRect(0, 0, width, height, 12);
    g.beginFill(0xFFFFFF, 0.18);
    g.drawRoundRect(4, 3, width - 8, height / 2 - 3, 9);
    g.endFill();
    button->setButtonMode(true);
    // The label is no pointer target of its own, so a tap on it counts as one on the button.
    button->setMouseChildren(false);
    auto text = makeText(label, 19, TEXT, true, TextAlign::Center, width, 30, false);
    // A button 54 high puts its label at y = 14.
    text->setY((height - 26) / 2);
    button->addChild(text);
    button->click = button->addEventListener(PointerEventType::CLICK, [onPress = std::move(onPress)](Event&) {
        if (onPress) onPress();
    });
    return button;
}

}  // namespace runtime::nativeStyle
