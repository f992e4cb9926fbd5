/*
 * Fills a stage with a fixed set of named nodes whose colours and places are known in advance.
 * Nodes are added from back to front, so the order of the blocks matters: the background comes
 * first, and the veil must follow the red rectangle it covers.
 */
#include "runtime/DemoScene.h"

#include "runtime/Bitmap.h"
#include "runtime/MovieClip.h"
#include "runtime/TextField.h"

namespace runtime {

namespace {
const char* kGemSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <polygon points="32,2 62,32 32,62 2,32" fill="#ffcc00" stroke="#805500" stroke-width="2"/>
</svg>)";
}

void buildDemoScene(Stage& stage) {
    auto bg = make<Shape>("background");
    bg->graphics().beginFill(0x102040);
    bg->graphics().drawRect(0, 0, stage.stageWidth(), stage.stageHeight());
    stage.addChild(bg);

    auto red = make<Sprite>("red");
    red->graphics().beginFill(0xFF0000);
    red->graphics().drawRect(0, 0, 200, 100);
    red->setPosition(40, 40);
    stage.addChild(red);

    auto green = make<Sprite>("green");
    green->graphics().beginFill(0x00FF00);
    // Drawn around its own origin, so the rotation turns it about its centre and its position is
    // that centre.
    green->graphics().drawRect(-50, -50, 100, 100);
    green->setPosition(480, 300);
    green->setRotation(45);
    stage.addChild(green);

    auto veil = make<Sprite>("veil");
    veil->graphics().beginFill(0x0000FF);
    veil->graphics().drawRect(0, 0, 100, 100);
    veil->setPosition(140, 40);
    veil->setAlpha(0.5);
    stage.addChild(veil);

    // Art that cannot be made leaves out the gem alone; the rest of the scene is still built.
    if (auto art = Image::fromSvg(kGemSvg)) {
        auto gem = make<Bitmap>("gem", art);
        gem->setPosition(700, 100);
        gem->setScale(3);
        stage.addChild(gem);
    }

    auto spinner = make<MovieClip>("spinner", 4);
    for (int f = 1; f <= 4; ++f) {
        auto dot = make<Shape>("dot");
        dot->graphics().beginFill(0xFFFFFF);
        dot->graphics().drawCircle(0, 0, 8);
        // Frames count from 1, so the dot stands at x 20, 40, 60 and 80 in the clip, which is 440
        // to 500 on the stage.
        dot->setPosition(f * 20.0, 0);
        spinner->setFrameContent(f, {dot});
    }
    spinner->setPosition(420, 500);
    stage.addChild(spinner);

    auto title = make<TextField>("title");
    // A changed copy is handed back, so settings not named here keep their defaults.
    TextFormat f = title->defaultTextFormat();
    f.size = 28;
    f.color = 0xFFFFFF;
    f.align = TextAlign::Center;
    title->setDefaultTextFormat(f);
    title->setMultiline(true);
    title->setWidth(stage.stageWidth());
    title->setHeight(120);
    title->setPosition(0, 400);
    title->setHtmlText(
        "<font color=\"#66CC33\">Welcome!</font><br></br>Tap on the <font color=\"#FFCC00\">rocks</font> to "
        "mine");
    title->setMouseEnabled(false);
    stage.addChild(title);
}

}  // namespace runtime
