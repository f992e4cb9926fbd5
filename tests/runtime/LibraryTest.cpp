#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/Bitmap.h"
#include "runtime/Console.h"
#include "runtime/Library.h"
#include "runtime/MovieClip.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"

using namespace runtime;
namespace fs = std::filesystem;

namespace {
class Library : public ::testing::Test {
  protected:
    Runtime rt{Runtime::Options{}};
    fs::path dir = fs::temp_directory_path() / ("delvora_lib_" + std::to_string(::getpid()));

    void SetUp() override {
        fs::create_directories(dir / "art");
        std::ofstream(dir / "art" / "dot.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><circle cx="4" cy="4" r="4" fill="#f00"/></svg>)";
    }
    void TearDown() override {
        fs::remove_all(dir);
        ClassSpace::main().clear();
    }
    AssetPackagePtr package(const std::string& xml, std::string* error = nullptr) {
        return AssetPackage::fromText(xml, dir.string(), error);
    }
};

const char* kLibrary = R"(<library>
  <class linkage="ui.Button_" code="ui.Button" frames="3">
    <label name="up" frame="1"/><label name="press" frame="2"/><label name="disabled" frame="3"/>
    <graphics><rect x="0" y="0" width="120" height="40" color="#336699"/></graphics>
    <bitmap name="icon" src="art/dot.svg" frames="2" x="4" y="4" width="16" height="16"/>
    <text name="title" x="10" y="8" width="100" height="24" size="14" color="#FFFFFF" align="center">OK</text>
  </class>
  <class linkage="ui.Panel_" frames="10" playing="true">
    <action frame="4" do="stop"/>
    <instance name="ok" linkage="ui.Button_" x="20" y="30"/>
    <instance name="ghost" linkage="no.Such.Class"/>
    <sprite name="group" x="5"><shape name="bar"><rect width="10" height="2" color="#FF0000"/></shape></sprite>
    <clip name="lamp" totalFrames="2" frames="1-3"><label name="on" frame="2"/></clip>
  </class>
</library>)";
}  // namespace

TEST_F(Library, BuildsNamedChildrenFramesLabelsAndText) {
    std::string error;
    auto pkg = package(kLibrary, &error);
    ASSERT_TRUE(pkg) << error;
    ClassSpace::main().addPackage(pkg);
    auto button = ClassSpace::main().create("ui.Button_");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->totalFrames(), 3);
    EXPECT_FALSE(button->isPlaying());
    auto title = button->getChild<TextField>("title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "OK");
    EXPECT_EQ(title->defaultTextFormat().color, 0xFFFFFFu);
    EXPECT_EQ(title->defaultTextFormat().align, TextAlign::Center);
    EXPECT_FALSE(title->mouseEnabled());
    // The icon is frame content of "press" only, scaled to the size the layout gives it.
    EXPECT_EQ(button->getChildByName("icon"), nullptr);
    button->gotoAndStop("press");
    auto icon = button->getChild<Bitmap>("icon");
    ASSERT_TRUE(icon);
    EXPECT_DOUBLE_EQ(icon->width(), 16);
    button->gotoAndStop("disabled");
    EXPECT_EQ(button->getChildByName("icon"), nullptr);
    EXPECT_DOUBLE_EQ(button->width(), 120);
}

TEST_F(Library, InstancesActionsAndCodeClasses) {
    ClassSpace::main().addPackage(package(kLibrary));
    int made = 0;
    ClassSpace::main().registerCode("ui.Button", [&] {
        ++made;
        return std::make_shared<MovieClip>();
    });
    auto panel = ClassSpace::main().create("ui.Panel_");
    ASSERT_TRUE(panel);
    EXPECT_EQ(made, 1);  // the nested button came from its code class
    auto ok = panel->getChild<MovieClip>("ok");
    ASSERT_TRUE(ok);
    EXPECT_DOUBLE_EQ(ok->x(), 20);
    EXPECT_TRUE(ok->getChildByName("title"));
    EXPECT_TRUE(panel->getChildByName("ghost"));  // unknown names leave an empty placeholder
    // A nested clip: its own two frames, shown on frames 1 to 3 of the panel.
    auto lamp = panel->getChild<MovieClip>("lamp");
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->totalFrames(), 2);
    EXPECT_TRUE(lamp->hasLabel("on"));
    // The panel plays from frame 1 and its timeline stops itself at frame 4.
    rt.stage().addChild(panel);
    EXPECT_TRUE(panel->isPlaying());
    rt.advance(500);
    EXPECT_EQ(panel->currentFrame(), 4);
    EXPECT_FALSE(panel->isPlaying());
}

TEST_F(Library, LinkageCreatorsWorkWithoutAPackage) {
    ClassSpace::main().registerLinkage("code.Only", [] { return std::make_shared<MovieClip>(7); });
    EXPECT_TRUE(ClassSpace::main().has("code.Only"));
    EXPECT_EQ(ClassSpace::main().create("code.Only")->totalFrames(), 7);
    EXPECT_FALSE(ClassSpace::main().has("nothing.Here"));
    EXPECT_EQ(ClassSpace::main().create("nothing.Here"), nullptr);
}

TEST_F(Library, BadPackagesFailWithAReason) {
    struct Case {
        const char* xml;
        const char* expect;
    } cases[] = {
        {"<library><class linkage='a'>", "library.xml"},
        {"<other/>", "no <library>"},
        {"<library><class/></library>", "without linkage"},
        {"<library><class linkage='a'><bitmap src='../../etc/passwd'/></class></library>",
         "outside the package"},
        {"<library><class linkage='a'><bitmap src='/etc/passwd'/></class></library>", "outside the package"},
        {"<library><class linkage='a'><bitmap src='art/missing.svg'/></class></library>", "missing"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_EQ(package(c.xml, &error), nullptr) << c.xml;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.xml << " -> " << error;
    }
    std::string error;
    EXPECT_EQ(AssetPackage::load((dir / "nowhere").string(), &error), nullptr);
    EXPECT_NE(error.find("library.xml"), std::string::npos);
}

TEST_F(Library, InstanceLoopsStopInsteadOfRecursingForever) {
    auto pkg =
        package(R"(<library><class linkage="loop"><instance name="me" linkage="loop"/></class></library>)");
    ASSERT_TRUE(pkg);
    ClassSpace::main().addPackage(pkg);
    auto obj = ClassSpace::main().create("loop");
    ASSERT_TRUE(obj);
    EXPECT_TRUE(obj->getChildByName("me"));
}

// Art is read when it is first drawn or measured: a clip's other frames and a button's other states cost
// nothing until they are shown, and a fault in their file shows up then.
TEST_F(Library, ArtIsReadWhenItIsFirstDrawn) {
    console::setEcho(false);
    console::clear();
    std::ofstream(dir / "art" / "broken.svg") << "not a picture";
    auto pkg = package(R"(<library>
      <class linkage="lamp" frames="2">
        <bitmap name="lit" src="art/dot.svg" frames="1"/>
        <bitmap name="off" src="art/broken.svg" frames="2"/>
      </class></library>)");
    ASSERT_TRUE(pkg);
    ClassSpace::main().addPackage(pkg);
    auto lamp = ClassSpace::main().create("lamp");
    ASSERT_TRUE(lamp);
    rt.stage().addChild(lamp);
    auto artLines = [] {
        int n = 0;
        for (auto& line : console::lines()) n += line.find("broken.svg") != std::string::npos;
        return n;
    };
    rt.snapshot();
    EXPECT_EQ(artLines(), 0) << "the second frame's art was read before the frame was shown";

    // Once built, a clip draws its art even after the package left the class space.
    ClassSpace::main().clear();
    pkg.reset();
    lamp->gotoAndStop(2);
    rt.snapshot();
    EXPECT_EQ(artLines(), 1);
    auto off = lamp->getChild<Bitmap>("off");
    ASSERT_TRUE(off);
    EXPECT_EQ(off->bitmapData(), nullptr);
    lamp->gotoAndStop(1);
    auto lit = lamp->getChild<Bitmap>("lit");
    ASSERT_TRUE(lit);
    ASSERT_TRUE(lit->bitmapData());
    EXPECT_EQ(lit->bitmapData()->width(), 8);
}

// A bitmap laid out before its art is read takes the size the art turns out to have, however the SVG
// states it; sizes it does not state plainly are read from the art itself.
TEST_F(Library, ArtLaidOutBeforeItIsReadHasItsRealSize) {
    struct Case {
        const char* root;  // attributes of the <svg> element
        bool declared;     // a size plain enough to lay out and read the art without rasterising it
    } cases[] = {
        {R"(width="8" height="8")", true},
        {R"(width="10.5px" height="4")", true},
        {R"(stroke-width="3" width="12" height="6" viewBox="0 0 24 12")", true},
        {R"(viewBox="0 0 30 10")", true},
        {R"(width = "16" height = "8")", false},
        {R"(width="2cm" height="1cm")", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.root);
        std::ofstream(dir / "art" / "shape.svg")
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" " << c.root
            << R"(><rect width="100%" height="100%" fill="#0f0"/></svg>)";
        auto pkg = package(R"(<library><class linkage="pic">
            <bitmap name="scaled" src="art/shape.svg" width="40" height="20"/>
            <bitmap name="plain" src="art/shape.svg" x="50"/></class></library>)");
        ASSERT_TRUE(pkg);
        ClassSpace::main().clear();
        ClassSpace::main().addPackage(pkg);
        auto pic = ClassSpace::main().create("pic");
        ASSERT_TRUE(pic);
        auto scaled = pic->getChild<Bitmap>("scaled");
        auto plain = pic->getChild<Bitmap>("plain");
        ASSERT_TRUE(scaled && plain);
        // Measured first, read afterwards: both must agree with the art as read.
        double scaleX = scaled->scaleX(), scaleY = scaled->scaleY();
        Rectangle bounds = plain->getBounds(pic.get());
        ImagePtr art = plain->bitmapData();
        ASSERT_TRUE(art);
        EXPECT_DOUBLE_EQ(scaleX, 40.0 / art->width());
        EXPECT_DOUBLE_EQ(scaleY, 20.0 / art->height());
        EXPECT_DOUBLE_EQ(bounds.width, art->width());
        EXPECT_DOUBLE_EQ(bounds.height, art->height());
        EXPECT_DOUBLE_EQ(plain->getBounds(pic.get()).width, bounds.width);
        // Laid out, measured and read, yet not drawn: only art that declares no size was rasterised.
        EXPECT_EQ(art->rasterisations(), c.declared ? 0u : 1u);
    }
}

TEST_F(Library, ClassesAndNestedClipsTakeAFrameRate) {
    ClassSpace::main().addPackage(package(R"(<library>
  <class linkage="slow.Sparkle" frames="6" fps="12" playing="true">
    <clip name="inner" totalFrames="4" fps="8.5" playing="true"/>
    <clip name="plain" totalFrames="4" playing="true"/>
    <clip name="bad" totalFrames="4" fps="fast" playing="true"/>
  </class>
</library>)"));
    auto sparkle = ClassSpace::main().create("slow.Sparkle");
    ASSERT_TRUE(sparkle);
    EXPECT_DOUBLE_EQ(sparkle->frameRate(), 12);
    EXPECT_DOUBLE_EQ(sparkle->getChild<MovieClip>("inner")->frameRate(), 8.5);
    // No rate, or one that is not a number: the display's.
    EXPECT_DOUBLE_EQ(sparkle->getChild<MovieClip>("plain")->frameRate(), 0);
    EXPECT_DOUBLE_EQ(sparkle->getChild<MovieClip>("bad")->frameRate(), 0);
    // On the stage it moves at its own rate: a second of display frames, twelve moves.
    rt.stage().addChild(sparkle);
    rt.advance(1000.0 / 60);  // begins its timing
    rt.advance(1000);
    EXPECT_EQ(sparkle->currentFrame(), 1);  // twelve moves through six frames
    rt.advance(1000.0 / 12);
    EXPECT_EQ(sparkle->currentFrame(), 2);
}
