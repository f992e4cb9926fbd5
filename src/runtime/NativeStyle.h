#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/RichText.h"
#include "runtime/Sprite.h"

namespace runtime {

class TextField;

// The look of what the platform draws over the game (dialogs, the video player), in the game's colours:
// a dark panel in a warm brown frame, cream text, gold buttons. Sizes are design units; a window is
// scaled to the stage as the game's content is.
namespace nativeStyle {

inline constexpr std::uint32_t FRAME = 0xB87A3C;
inline constexpr std::uint32_t FRAME_EDGE = 0x1E1218;
inline constexpr std::uint32_t PANEL = 0x2F221D;
inline constexpr std::uint32_t TEXT = 0xFFF4DC;
inline constexpr std::uint32_t GOLD = 0xFFE08A;
inline constexpr std::uint32_t BUTTON = 0xC98A2E;
inline constexpr std::uint32_t BUTTON_QUIET = 0x5A4334;
inline constexpr const char* FONT = "Comfortaa, DejaVu Sans";

// The factor that fits the 960 x 600 design area into the stage.
double stageScale();

// A veil over the whole stage that takes every tap beneath the window.
std::shared_ptr<Sprite> makeVeil(double alpha);
// Re-sizes a veil to the stage.
void sizeVeil(Sprite& veil, double alpha);

// A framed panel of the given size, drawn into `into`'s graphics.
void drawPanel(Sprite& into, double width, double height);

std::shared_ptr<TextField> makeText(const std::string& text, double size, std::uint32_t color, bool bold,
                                    TextAlign align, double width, double height, bool wrap);

// A button with its label; `onPress` runs on a click. `quiet` draws the secondary kind (Later).
std::shared_ptr<Sprite> makeButton(const std::string& name, const std::string& label, double width,
                                   double height, bool quiet, std::function<void()> onPress);

}  // namespace nativeStyle
}  // namespace runtime
