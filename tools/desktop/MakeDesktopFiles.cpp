// Build-time maker of the files a desktop install carries beside the program: the application icon at
// every size of the hicolor theme, rasterised from its SVG by the game's own renderer, and the manual page
// made from the flags table that --help prints.
//
//   delvora_desktop_files icons SVG OUTDIR SIZE...   writes OUTDIR/SIZExSIZE.png for each SIZE
//   delvora_desktop_files man FILE                   writes the manual page delvora(6)
#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "runtime/CommandLine.h"
#include "runtime/Image.h"

namespace {
int fail(const std::string& why) {
    std::fprintf(stderr, "delvora_desktop_files: %s\n", why.c_str());
    return 1;
}

int icons(int argc, char** argv) {
    if (argc < 5) return fail("usage: icons SVG OUTDIR SIZE...");
    std::string error;
    auto art = runtime::Image::loadFile(argv[2], &error);
    if (!art) return fail(error);
    for (int i = 4; i < argc; ++i) {
        int side = std::atoi(argv[i]);
        if (side <= 0 || side > 1024) return fail(std::string("bad size ") + argv[i]);
        SDL_Surface* raster = art->surfaceFor(side, side);
        if (!raster || raster->w != side || raster->h != side)
            return fail("cannot rasterise " + std::string(argv[2]) + " at " + argv[i]);
        auto icon = runtime::Image::fromSurface(SDL_DuplicateSurface(raster));
        std::string path = std::string(argv[3]) + "/" + argv[i] + "x" + argv[i] + ".png";
        if (!icon || !icon->savePng(path, &error)) return fail(error);
    }
    return 0;
}

int man(int argc, char** argv) {
    if (argc != 3) return fail("usage: man FILE");
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << runtime::CommandLine::manPage();
    out.close();
    return out ? 0 : fail(std::string("cannot write ") + argv[2]);
}
}  // namespace

int main(int argc, char** argv) {
    std::string what = argc > 1 ? argv[1] : "";
    if (what == "icons") return icons(argc, argv);
    if (what == "man") return man(argc, argv);
    return fail("usage: delvora_desktop_files icons SVG OUTDIR SIZE... | man FILE");
}
