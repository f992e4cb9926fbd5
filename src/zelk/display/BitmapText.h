#pragma once

#include <memory>
#include <string>

#include "runtime/Bitmap.h"
#include "runtime/Event.h"
#include "runtime/MovieClip.h"
#include "runtime/TextField.h"

namespace zelk {

// A text label shown as a bitmap snapshot of its text field, drawn again on every text change. The
// field keeps its layout settings; the snapshot replaces it from the first draw on. When the label
// leaves the stage it lets go of everything and is not used again.
//
// Made from an asset package (code class CODE_CLASS) it finds its field once the package has built it;
// made in code, add the field first and call setup(), or let the first entry into the stage do it.
class BitmapText : public runtime::MovieClip {
  public:
    // The code class name asset packages give bitmap texts.
    static constexpr const char* CODE_CLASS = "zelk.display.BitmapText";

    BitmapText();
    ~BitmapText() override;
    std::string kind() const override { return "BitmapText"; }
    // The field is out of the tree once drawn; the dump still shows what the label says.
    std::optional<std::string> dumpText() const override;

    // Finds the field: the last child that is a text field. Runs once; later calls do nothing.
    void setup();
    void childrenBuilt() override;

    // The field's plain text ("" once the label has left the stage).
    std::string text() const;
    void setText(const std::string& text);
    // The field's rich text.
    std::string htmlText() const;
    void setHtmlText(const std::string& markup);

    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v);

    // Null before setup and after leaving the stage.
    const runtime::TextFieldPtr& field() const { return field_; }
    // The bitmap shown instead of the field, with its pixels; null before the first draw.
    const runtime::BitmapPtr& snapshot() const { return snapshot_; }

    // Draws the field again now, into a transparent buffer of the field's size.
    void update();

  private:
    // Device pixels per unit of the label's own space where it is shown now (1 off the stage).
    double pixelDensity() const;
    void freeSnapshot();
    void onAddedToStage();
    void onRemovedFromStage();

    bool setUp_ = false;
    bool smoothing_ = true;
    runtime::TextFieldPtr field_;
    runtime::BitmapPtr snapshot_;
    runtime::Subscription added_;
    runtime::Subscription removed_;
    runtime::Subscription densityChange_;
    double shownDensity_ = 1;
};

using BitmapTextPtr = std::shared_ptr<BitmapText>;

}  // namespace zelk
