/*
 * Turns library.xml into packages and builds display objects from them by linkage name. Loading
 * parses the text, indexes the classes and checks that the art files exist, while pixels wait
 * until they are asked for. A ClassSpace then joins packages with registered creators: create
 * makes the root object, build fills it from the class's element, and buildNode makes each child,
 * going back to createAt for an instance. Creators and packages must be registered before create
 * needs them. Definitions hold handles into the package's parsed document, so the package has to
 * outlive their use.
 */
#include "runtime/Library.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "runtime/Bitmap.h"
#include "runtime/Console.h"
#include "runtime/MovieClip.h"
#include "runtime/ReadFile.h"
#include "runtime/TextField.h"

namespace runtime {

namespace {
constexpr int kMaxDepth = 32;  // nested sprites and instances; a loop of instances stops here

// A library file is a few hundred kilobytes; one past the data files' bound is not ours.
constexpr std::uintmax_t kMaxLibraryBytes = 16u * 1024 * 1024;

// Frame ranges: "3", "2-4", "1,3-5".
std::vector<int> parseFrames(const char* text, int total) {
    // With a total of 4, "1,3-5" gives 1, 3, 4. Text that is no number reads as 0, so "x" gives
    // nothing and "-3" gives 1 to 3; a backward range such as "4-2" is empty.
    std::vector<int> out;
    std::string s(text);
    std::stringstream parts(s);
    std::string part;
    while (std::getline(parts, part, ',')) {
        auto dash = part.find('-');
        int a = std::atoi(part.substr(0, dash).c_str());
        int b = dash == std::string::npos ? a : std::atoi(part.substr(dash + 1).c_str());
        for (int f = std::max(1, a); f <= std::min(b, total); ++f) out.push_back(f);
    }
    return out;
}

// Reads hex digits, bare or after "#" or "0x", so "#ff0000" and "0xff0000" are the same colour.
// The whole text must be used up: "12px", a lone "#" or a number too large for 32 bits gives the
// fallback.
std::uint32_t parseColor(const char* text, std::uint32_t fallback) {
    std::string s(text);
    if (s.empty()) return fallback;
    if (s[0] == '#')
        s = s.substr(1);
    else if (s.rfind("0x", 0) == 0)
        s = s.substr(2);
    std::uint32_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return ec == std::errc() && p == s.data() + s.size() ? v : fallback;
}

// Position, rotation, alpha, visibility and name are set even when their attributes are absent, so
// they replace what a creator chose. Scale, mouse and button settings change only when given,
// which keeps a scale that buildNode worked out from a bitmap's width and height.
void applyTransform(DisplayObject& obj, pugi::xml_node node) {
    obj.setName(node.attribute("name").as_string());
    obj.setPosition(node.attribute("x").as_double(0), node.attribute("y").as_double(0));
    if (auto a = node.attribute("scale")) obj.setScale(a.as_double(1));
    // Read after "scale", so a single axis can override it: scale 2 with scaleX 3 ends as 3 by 2.
    if (auto a = node.attribute("scaleX")) obj.setScaleX(a.as_double(1));
    if (auto a = node.attribute("scaleY")) obj.setScaleY(a.as_double(1));
    obj.setRotation(node.attribute("rotation").as_double(0));
    obj.setAlpha(node.attribute("alpha").as_double(1));
    obj.setVisible(node.attribute("visible").as_bool(true));
    if (auto a = node.attribute("mouseEnabled")) obj.setMouseEnabled(a.as_bool(true));
    if (auto a = node.attribute("buttonMode")) obj.setButtonMode(a.as_bool(false));
}

// Each element carries its own fill, and a missing or unreadable colour is black. An element of
// another kind opens and closes a fill without drawing.
void drawShapes(Graphics& g, pugi::xml_node node) {
    for (auto s : node.children()) {
        std::string kind = s.name();
        if (std::string(s.attribute("gradient").as_string()) == "radial")
            g.beginRadialGradientFill(
                parseColor(s.attribute("color").as_string(), 0), s.attribute("alpha").as_double(1),
                parseColor(s.attribute("color2").as_string(), 0), s.attribute("alpha2").as_double(1),
                s.attribute("spread").as_double(0.5));
        else
            g.beginFill(parseColor(s.attribute("color").as_string(), 0), s.attribute("alpha").as_double(1));
        double x = s.attribute("x").as_double(), y = s.attribute("y").as_double();
        double w = s.attribute("width").as_double(), h = s.attribute("height").as_double();
        if (kind == "rect") {
            double r = s.attribute("radius").as_double(0);
            if (r > 0)
                g.drawRoundRect(x, y, w, h, r);
            else
                g.drawRect(x, y, w, h);
        } else if (kind == "ellipse") {
            g.drawEllipse(x, y, w, h);
        } else if (kind == "circle") {
            g.drawCircle(s.attribute("cx").as_double(), s.attribute("cy").as_double(),
                         s.attribute("r").as_double());
        }
        g.endFill();
    }
}

// The natural size an SVG file declares (see Image::svgDeclaredSize); {0, 0} when it does not say.
std::pair<double, double> svgDeclaredSize(const std::string& path) {
    // Only a plain file: a pipe in its place would hold the read forever.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {0, 0};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {0, 0};
    // The size stands on the root element, so the start of the file is enough; a root tag beyond
    // these bytes yields no size.
    std::string head(4096, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    // A file shorter than the buffer would otherwise leave zero bytes after its text.
    head.resize(std::size_t(in.gcount()));
    auto [w, h] = Image::svgDeclaredSize(head);
    return {double(w), double(h)};
}

// Only names accepted here reach buildNode from build, so a new kind of child has to be added in
// both places.
bool isChildElement(const std::string& n) {
    return n == "sprite" || n == "clip" || n == "bitmap" || n == "shape" || n == "text" || n == "instance";
}
}  // namespace

// ---- AssetPackage ---------------------------------------------------------------------------------

std::shared_ptr<AssetPackage> AssetPackage::load(const std::string& folder, std::string* error) {
    // The folder ends in a slash because paths are made by plain joining: "ui" gives
    // "ui/library.xml". An empty folder stays empty, which leaves the path relative to the working
    // directory.
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    ReadFileResult file =
        readFileAtMost(dir + "library.xml", kMaxLibraryBytes, "the 16 MB a library file may have");
    if (!file.ok) {
        if (error) *error = file.error;
        return nullptr;
    }
    return fromText(file.bytes, dir, error);
}

// Walks the whole subtree, so bitmaps inside nested sprites and clips are checked as well, and
// stops at the first failure with the reason in `error`.
bool AssetPackage::readArt(pugi::xml_node node, std::string* error) {
    for (auto child : node.children()) {
        if (std::string(child.name()) == "bitmap") {
            std::string src = child.attribute("src").as_string();
            if (src.empty()) {
                if (error) *error = folder_ + "library.xml: a bitmap without src";
                return false;
            }
            // Art stays inside its package: no absolute paths, no climbing out with "..".
            std::filesystem::path p(src);
            // The ".." test looks at the plain text, so it also refuses a name like "a..b.png".
            if (p.is_absolute() || src.find("..") != std::string::npos) {
                if (error) *error = folder_ + "library.xml: art path outside the package: " + src;
                return false;
            }
            // Art is read when first shown, so a big package loads fast; a missing file fails now.
            std::error_code ec;
            if (!art_.count(src)) {
                if (!std::filesystem::is_regular_file(folder_ + src, ec)) {
                    if (error) *error = folder_ + src + ": art file missing";
                    return false;
                }
                // Null marks art that is known but not read yet; art() fills it in. The entry also
                // spares a second look at the disk when the same file is used again.
                art_[src] = nullptr;
            }
        }
        if (!readArt(child, error)) return false;
    }
    return true;
}

// A package is handed out only when the whole text passes; any error drops the half-filled one and
// returns null.
std::shared_ptr<AssetPackage> AssetPackage::fromText(const std::string& libraryText,
                                                     const std::string& folder, std::string* error) {
    std::shared_ptr<AssetPackage> pkg(new AssetPackage());
    pkg->folder_ = folder;
    if (!pkg->folder_.empty() && pkg->folder_.back() != '/') pkg->folder_ += '/';
    auto res = pkg->doc_.load_buffer(libraryText.data(), libraryText.size());
    if (!res) {
        if (error)
            *error = pkg->folder_ + "library.xml: " + res.description() + " at offset " +
                     std::to_string(res.offset);
        return nullptr;
    }
    auto root = pkg->doc_.child("library");
    if (!root) {
        if (error) *error = pkg->folder_ + "library.xml: no <library> root element";
        return nullptr;
    }
    for (auto cls : root.children("class")) {
        std::string linkage = cls.attribute("linkage").as_string();
        if (linkage.empty()) {
            if (error) *error = pkg->folder_ + "library.xml: a class without linkage";
            return nullptr;
        }
        ClassDef def;
        // The node is a handle into doc_, not a copy, so it is good only while the package lives.
        def.node = cls;
        def.code = cls.attribute("code").as_string();
        // At least one frame and a bounded number of them: "0" becomes 1.
        def.frames = std::clamp(cls.attribute("frames").as_int(1), 1, 100000);
        // A later class with the same linkage replaces the earlier one, though the code name of
        // the earlier one stays in code_.
        pkg->classes_[linkage] = def;
        // Code names from classes and from separate code elements share one set, which
        // getDefinitionByName consults through declaresCode.
        if (!def.code.empty()) pkg->code_.insert(def.code);
        if (!pkg->readArt(cls, error)) return nullptr;
    }
    for (auto code : root.children("code")) {
        std::string name = code.attribute("name").as_string();
        if (name.empty()) {
            if (error) *error = pkg->folder_ + "library.xml: a code element without name";
            return nullptr;
        }
        pkg->code_.insert(name);
    }
    return pkg;
}

// Gives null for a name that readArt did not register. A failed read leaves the entry null, so the
// next call tries and logs again.
ImagePtr AssetPackage::art(const std::string& src) const {
    auto it = art_.find(src);
    if (it == art_.end()) return nullptr;
    if (!it->second) {
        std::string why;
        it->second = Image::loadFile(folder_ + src, &why);
        if (!it->second) console::write("AssetPackage: " + src + ": " + why);
    }
    return it->second;
}

// Unknown art gives an empty source, and art already read gives its image and true size. Otherwise
// the source carries a loader and whatever size can be learnt without decoding.
Bitmap::Source AssetPackage::artSource(const std::string& src) const {
    auto it = art_.find(src);
    if (it == art_.end()) return {};
    if (it->second) {
        ImagePtr image = it->second;
        return {[image] { return image; }, double(image->width()), double(image->height())};
    }
    auto size = artSize_.find(src);
    // The size is looked up once per name and kept, so many bitmaps of one file open it a single
    // time here. Art that is not SVG is recorded as 0 by 0, meaning not known yet.
    if (size == artSize_.end()) {
        std::string ext = std::filesystem::path(src).extension().string();
        // Lower case makes ".SVG" count too; the cast matters because tolower is undefined for
        // negative char values.
        for (auto& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        size =
            artSize_.emplace(src, ext == ".svg" ? svgDeclaredSize(folder_ + src) : std::pair{0.0, 0.0}).first;
    }
    // The bitmap keeps the package (and its cache of images) alive until it has read its art.
    return {[pkg = shared_from_this(), src] { return pkg->art(src); }, size->second.first,
            size->second.second};
}

std::vector<std::string> AssetPackage::linkages() const {
    std::vector<std::string> out;
    for (auto& [k, _] : classes_) out.push_back(k);
    return out;
}

// An empty result means either an unknown linkage or a class that names no code.
std::string AssetPackage::codeClass(const std::string& linkage) const {
    auto it = classes_.find(linkage);
    return it == classes_.end() ? std::string() : it->second.code;
}

bool AssetPackage::declaresCode(const std::string& fullName) const {
    return code_.count(fullName) != 0;
}

// ---- ClassSpace -----------------------------------------------------------------------------------

ClassSpace& ClassSpace::main() {
    static ClassSpace space;
    return space;
}

// Registering a name again replaces its creator.
void ClassSpace::registerLinkage(const std::string& linkage, Creator creator) {
    linkageCreators_[linkage] = std::move(creator);
}

void ClassSpace::registerCode(const std::string& codeClass, Creator creator) {
    codeCreators_[codeClass] = std::move(creator);
}

void ClassSpace::addPackage(AssetPackagePtr package) {
    // Order matters: createAt searches from the back, so the package added last is found first.
    if (package) packages_.push_back(std::move(package));
}

void ClassSpace::registerDefinition(const std::string& fullName, std::any definition) {
    definitions_[fullName] = std::move(definition);
}

// Two things must hold: the definition was registered, and some package declares its name.
// Registered code that no package declares throws just like an unknown name. The reference lasts
// until clear() or until the map's entry is destroyed.
const std::any& ClassSpace::getDefinitionByName(const std::string& fullName) const {
    auto it = definitions_.find(fullName);
    bool declared = false;
    for (auto& p : packages_)
        if (p->declaresCode(fullName)) declared = true;
    if (it == definitions_.end() || !declared)
        throw std::runtime_error("ReferenceError: Variable " + fullName + " is not defined.");
    return it->second;
}

// Bitmaps whose source still has to read art hold their own pointer to the package, so clearing
// does not take it from them.
void ClassSpace::clear() {
    linkageCreators_.clear();
    codeCreators_.clear();
    definitions_.clear();
    packages_.clear();
}

bool AssetPackage::declaresName(const std::string& name) const {
    // The names are gathered on the first question and then kept. They come from any element with
    // a name attribute, so labels and code elements count alongside placed objects.
    if (!namesRead_) {
        namesRead_ = true;
        for (pugi::xpath_node found : doc_.select_nodes("//*[@name]"))
            names_.insert(found.node().attribute("name").as_string());
    }
    return names_.count(name) != 0;
}

bool ClassSpace::declaresName(const std::string& name) const {
    for (auto& p : packages_)
        if (p->declaresName(name)) return true;
    return false;
}

bool ClassSpace::has(const std::string& linkage) const {
    if (linkageCreators_.count(linkage)) return true;
    for (auto& p : packages_)
        if (p->has(linkage)) return true;
    return false;
}

std::shared_ptr<MovieClip> ClassSpace::create(const std::string& linkage) const {
    return createAt(linkage, 0);
}

// A creator for the linkage comes first, then one for the class's code name, then a plain
// MovieClip. The package's content is built into the object whichever of them made it. `depth`
// counts nesting, so that instances leading back to themselves come to an end.
std::shared_ptr<MovieClip> ClassSpace::createAt(const std::string& linkage, int depth) const {
    // The newest package wins when two declare the same name.
    const AssetPackage* pkg = nullptr;
    for (auto it = packages_.rbegin(); it != packages_.rend(); ++it)
        if ((*it)->has(linkage)) {
            pkg = it->get();
            break;
        }
    std::shared_ptr<MovieClip> obj;
    if (auto it = linkageCreators_.find(linkage); it != linkageCreators_.end()) {
        obj = it->second();
    } else if (pkg) {
        auto code = codeCreators_.find(pkg->classes_.at(linkage).code);
        obj = code != codeCreators_.end() ? code->second() : std::make_shared<MovieClip>();
    } else {
        return nullptr;
    }
    if (!obj) return nullptr;
    if (pkg) {
        auto& def = pkg->classes_.at(linkage);
        // This must precede build, which checks labels, actions and frame ranges against the
        // total. The larger count wins: a creator's 5 frames and the library's 12 give 12, and a
        // longer clip is not cut short.
        obj->setTotalFrames(std::max(obj->totalFrames(), def.frames));
        build(*pkg, def.node, *obj, depth);
        // A clip shows its first frame until told otherwise; classes with one frame never move.
        if (!def.node.attribute("playing").as_bool(false)) obj->stop();
        if (auto fps = def.node.attribute("fps")) obj->setFrameRate(fps.as_double(0));
        // Called last, when children, labels and frame scripts are in place; an object without a
        // package definition does not get this call.
        obj->childrenBuilt();
    }
    return obj;
}

DisplayObjectPtr ClassSpace::buildNode(const AssetPackage& pkg, pugi::xml_node node, int depth) const {
    std::string kind = node.name();
    DisplayObjectPtr obj;
    if (kind == "sprite") {
        auto s = std::make_shared<Sprite>();
        build(pkg, node, *s, depth + 1);
        obj = s;
    } else if (kind == "clip") {
        // "frames" on a child says where it is shown; a nested clip's own length is "totalFrames".
        auto mc = std::make_shared<MovieClip>(std::clamp(node.attribute("totalFrames").as_int(1), 1, 100000));
        build(pkg, node, *mc, depth + 1);
        if (!node.attribute("playing").as_bool(false)) mc->stop();
        if (auto fps = node.attribute("fps")) mc->setFrameRate(fps.as_double(0));
        obj = mc;
    } else if (kind == "bitmap") {
        auto b = std::make_shared<Bitmap>(pkg.artSource(node.attribute("src").as_string()));
        b->setSmoothing(node.attribute("smoothing").as_bool(true));
        if (node.attribute("width") && node.attribute("height")) {
            // Art drawn at one size and placed at another keeps its look: the bitmap is scaled.
            Rectangle natural = b->contentBounds();
            // Art 200 wide placed at width 50 gets scaleX 0.25. An unknown size of 0 would divide
            // by zero, so the scale is then left alone.
            if (natural.width > 0 && natural.height > 0) {
                b->setScaleX(node.attribute("width").as_double() / natural.width);
                b->setScaleY(node.attribute("height").as_double() / natural.height);
            }
        }
        obj = b;
    } else if (kind == "shape") {
        auto s = std::make_shared<Shape>();
        drawShapes(s->graphics(), node);
        obj = s;
    } else if (kind == "text") {
        auto t = std::make_shared<TextField>();
        // Starting from the field's own format lets each missing attribute keep its default.
        TextFormat f = t->defaultTextFormat();
        if (auto a = node.attribute("font")) f.font = a.as_string();
        if (auto a = node.attribute("size")) f.size = a.as_double(f.size);
        f.color = parseColor(node.attribute("color").as_string(), f.color);
        f.bold = node.attribute("bold").as_bool(f.bold);
        f.outline = node.attribute("outline").as_double(f.outline);
        f.outlineColor = parseColor(node.attribute("outlineColor").as_string(), f.outlineColor);
        std::string align = node.attribute("align").as_string("left");
        f.align = align == "center"  ? TextAlign::Center
                  : align == "right" ? TextAlign::Right
                                     : TextAlign::Left;
        t->setDefaultTextFormat(f);
        t->setMultiline(node.attribute("multiline").as_bool(false));
        t->setWordWrap(node.attribute("wordWrap").as_bool(false));
        t->setShrinkToFit(node.attribute("fit").as_bool(true));
        if (auto least = node.attribute("minSize")) t->setMinFontSize(least.as_double());
        t->setWidth(node.attribute("width").as_double(100));
        t->setHeight(node.attribute("height").as_double(20));
        std::string autoSize = node.attribute("autoSize").as_string("none");
        t->setAutoSize(autoSize == "left"     ? AutoSize::Left
                       : autoSize == "center" ? AutoSize::Center
                       : autoSize == "right"  ? AutoSize::Right
                                              : AutoSize::None);
        // Labels let the pointer through unless told otherwise; a text field left enabled would
        // become the target itself and hide what lies below.
        t->setMouseEnabled(node.attribute("mouseEnabled").as_bool(false));
        // child_value() gives the first text or CDATA piece inside the element, so HTML markup has
        // to be escaped or wrapped in CDATA to arrive whole.
        if (node.attribute("html").as_bool(false))
            t->setHtmlText(node.child_value());
        else
            t->setText(node.child_value());
        obj = t;
    } else if (kind == "instance") {
        std::string linkage = node.attribute("linkage").as_string();
        // A class holding an instance of itself is built at depths 0 to 32; the instance inside
        // the last one becomes the empty placeholder.
        if (depth < kMaxDepth) obj = createAt(linkage, depth + 1);
        if (!obj) obj = std::make_shared<Sprite>();  // an unknown name leaves an empty placeholder
    }
    // Done after the object's own content is built, so the placing element has the last word on
    // position, name and visibility.
    if (obj) applyTransform(*obj, node);
    return obj;
}

void ClassSpace::build(const AssetPackage& pkg, pugi::xml_node node, DisplayObjectContainer& into,
                       int depth) const {
    // Sprites and clips nested in the XML deepen the count too; past the limit they stay empty.
    if (depth > kMaxDepth) return;
    // Null for a plain sprite, for which labels, actions and the "frames" attribute have no
    // meaning: its children are simply added.
    auto* clip = dynamic_cast<MovieClip*>(&into);
    // Without a graphics element this is a null node, which has no children, so nothing is drawn.
    if (auto* s = dynamic_cast<Sprite*>(&into)) drawShapes(s->graphics(), node.child("graphics"));
    // An object with frames "2-4" is made once and listed under 2, 3 and 4, so it keeps its state
    // from frame to frame.
    std::map<int, std::vector<DisplayObjectPtr>> frameContent;
    for (auto child : node.children()) {
        std::string kind = child.name();
        if (kind == "label" && clip) {
            int f = child.attribute("frame").as_int(1);
            if (f >= 1 && f <= clip->totalFrames()) clip->addLabel(child.attribute("name").as_string(), f);
        } else if (kind == "action" && clip) {
            // A missing frame reads as 0 and skips the action, whereas a label without one goes to
            // frame 1.
            int f = child.attribute("frame").as_int(0);
            std::string what = child.attribute("do").as_string();
            if (f < 1 || f > clip->totalFrames()) continue;
            // Timeline actions: the clip is held weakly, so its own frame code cannot keep it alive.
            std::weak_ptr<DisplayObject> weakClip = clip->weak_from_this();
            // The word is captured by value, since the script runs long after this loop; words
            // other than "stop" and "play" do nothing.
            auto run = [weakClip, what] {
                auto c = std::static_pointer_cast<MovieClip>(weakClip.lock());
                if (!c) return;
                if (what == "stop")
                    c->stop();
                else if (what == "play")
                    c->play();
            };
            clip->addFrameScript(f, run);
        } else if (isChildElement(kind)) {
            auto obj = buildNode(pkg, child, depth);
            if (!obj) continue;
            if (clip && child.attribute("frames")) {
                for (int f : parseFrames(child.attribute("frames").as_string(), clip->totalFrames()))
                    frameContent[f].push_back(obj);
            } else {
                into.addChild(obj);
            }
        }
    }
    // Set only after the loop, when each frame's list is complete and in document order.
    for (auto& [f, content] : frameContent) clip->setFrameContent(f, std::move(content));
}

}  // namespace runtime
