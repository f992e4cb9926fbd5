// Any bytes as the markup of a text field: parsing and layout must never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/RichText.h"

namespace {
// Fixed-width glyphs: layout is exercised without opening a font.
class FixedMeasurer : public runtime::TextMeasurer {
  public:
    Metrics metrics(const runtime::ResolvedStyle& style) override {
        return {style.size * 0.8, style.size * 0.2};
    }
    double width(std::string_view utf8, const runtime::ResolvedStyle& style) override {
        return double(runtime::utf8Length(utf8)) * style.size * 0.5;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto runs = runtime::parseRichText(text);
    runtime::TextFormat format;
    runtime::TextLayoutOptions options;
    options.wordWrap = size % 2 == 0;
    options.multiline = size % 3 != 0;
    options.rich = true;
    options.boxWidth = 50 + double(size % 300);
    FixedMeasurer measurer;
    auto layout = runtime::layoutText(runs, format, options, measurer);
    (void)layout;
    (void)runtime::plainTextOf(runs);
    return 0;
}
