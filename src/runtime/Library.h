#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "runtime/Bitmap.h"
#include "runtime/DisplayObjectContainer.h"
#include "runtime/Image.h"

namespace runtime {

class MovieClip;

// One asset package: a folder under assets/ whose library.xml declares visual classes by linkage name.
// docs/assets.md describes the format.
class AssetPackage : public std::enable_shared_from_this<AssetPackage> {
  public:
    // Reads `folder`/library.xml and the art it names. Null, with the reason in `error`, when the
    // library is missing or malformed or names art that cannot be read.
    static std::shared_ptr<AssetPackage> load(const std::string& folder, std::string* error);
    // The same from library text already in memory; art paths are read relative to `folder`.
    static std::shared_ptr<AssetPackage> fromText(const std::string& libraryText, const std::string& folder,
                                                  std::string* error);

    const std::string& folder() const { return folder_; }
    std::vector<std::string> linkages() const;
    bool has(const std::string& linkage) const { return classes_.count(linkage) != 0; }
    // The code class a linkage asks for ("" when it names none).
    std::string codeClass(const std::string& linkage) const;
    // Whether the package brings the code of this full class name: a `<code name="..."/>` of its library
    // or the code class of one of its classes.
    bool declaresCode(const std::string& fullName) const;
    // Whether some element of the library (a class or a child of one) carries this name.
    bool declaresName(const std::string& name) const;

  private:
    friend class ClassSpace;
    struct ClassDef {
        pugi::xml_node node;
        std::string code;
        int frames = 1;
    };
    AssetPackage() = default;
    bool readArt(pugi::xml_node node, std::string* error);

    std::string folder_;
    pugi::xml_document doc_;
    std::map<std::string, ClassDef> classes_;
    std::set<std::string> code_;
    mutable std::set<std::string> names_;  // every name attribute, gathered on first use
    mutable bool namesRead_ = false;
    // The image of one art path, read on first use; null (and a console line) when it cannot be read.
    ImagePtr art(const std::string& src) const;
    // The same for a bitmap to read when it is first drawn or measured, with the art's natural size when
    // the file tells it cheaply (an SVG's own width and height), so laying it out reads nothing else.
    Bitmap::Source artSource(const std::string& src) const;
    mutable std::map<std::string, ImagePtr> art_;                       // by src path
    mutable std::map<std::string, std::pair<double, double>> artSize_;  // natural sizes read so far
};

using AssetPackagePtr = std::shared_ptr<AssetPackage>;

// Where visual classes live so they can be made by name: the linkage names of loaded packages, plus
// code classes that give a linkage its behaviour. Creating a name runs the code class's creator (or
// makes a plain clip) and then builds the children, frames and labels the package declares for it.
class ClassSpace {
  public:
    using Creator = std::function<std::shared_ptr<MovieClip>()>;

    // The program's own class space.
    static ClassSpace& main();

    // Code for one linkage name (a screen class, a rock picture class).
    void registerLinkage(const std::string& linkage, Creator creator);
    // Code for every linkage whose package names this code class.
    void registerCode(const std::string& codeClass, Creator creator);
    // The same for a class of ours that names its code class itself (T::CODE_CLASS): every linkage
    // whose package names that code class makes a T.
    template <class T>
    void registerCodeClass() {
        registerCode(T::CODE_CLASS, [] { return std::make_shared<T>(); });
    }
    void addPackage(AssetPackagePtr package);

    // Code that packages bring besides visual classes (a tracker's static operations): the program
    // registers it under its full name; it can be looked up only once a loaded package declares it.
    void registerDefinition(const std::string& fullName, std::any definition);
    // The definition of `fullName`. Throws std::runtime_error ("Variable NAME is not defined.") when no
    // loaded package declares the name or no code is registered for it.
    const std::any& getDefinitionByName(const std::string& fullName) const;

    // Whether a loaded package names a child (or a class) so: an object of that name may yet be made.
    bool declaresName(const std::string& name) const;
    // Whether `create` can make the name: a package declares it or code is registered for it.
    bool has(const std::string& linkage) const;
    // A new object of the class; null when nothing knows the name.
    std::shared_ptr<MovieClip> create(const std::string& linkage) const;
    template <class T>
    std::shared_ptr<T> createAs(const std::string& linkage) const {
        return std::dynamic_pointer_cast<T>(create(linkage));
    }

    const std::vector<AssetPackagePtr>& packages() const { return packages_; }
    // Forgets everything (tests start from an empty space).
    void clear();

  private:
    std::shared_ptr<MovieClip> createAt(const std::string& linkage, int depth) const;
    void build(const AssetPackage& pkg, pugi::xml_node node, DisplayObjectContainer& into, int depth) const;
    DisplayObjectPtr buildNode(const AssetPackage& pkg, pugi::xml_node node, int depth) const;

    std::map<std::string, Creator> linkageCreators_;
    std::map<std::string, Creator> codeCreators_;
    std::map<std::string, std::any> definitions_;
    std::vector<AssetPackagePtr> packages_;
};

}  // namespace runtime
