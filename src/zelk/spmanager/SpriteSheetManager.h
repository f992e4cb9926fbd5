#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zelk/spmanager/SpriteSheetData.h"
#include "zelk/spmanager/SpriteSheetLoader.h"

namespace zelk {

// Loads sprite sheets (a JSON-array description plus one image) and keeps every animation parsed so far
// in one registry, fetched by name.
class SpriteSheetManager {
  public:
    using Callback = SpriteSheetLoader::Callback;

    // Starts one loader per path, at once. When every sheet is in, calls `callback` once with all their
    // animations, sheets in order of arrival. An empty list never calls it. Paths are used unchanged.
    static std::vector<SpriteSheetLoaderPtr> loadList(const std::vector<std::string>& paths,
                                                      Callback callback);
    // One sheet; the callback receives its animations.
    static SpriteSheetLoaderPtr load(const std::string& path, Callback callback);
    // The first animation of that name in the registry, or null.
    static SpriteSheetDataPtr getSprite(std::string_view name);
    // Every animation parsed so far, in parse order.
    static const std::vector<SpriteSheetDataPtr>& registry();

    // The animations of one description, without touching the registry. Bad input never throws: it gives
    // no records and the reason in `error` ("" on success; a description with no frames is a success).
    static std::vector<SpriteSheetDataPtr> parse(std::string_view jsonText, std::string* error = nullptr);

    // Forgets the registry and every loader (tests start from nothing).
    static void reset();

    // The registry and the loaders; a game session keeps its own here while another's are the live ones.
    struct Contents {
        std::vector<SpriteSheetDataPtr> registry;
        std::vector<SpriteSheetLoaderPtr> loaders;
    };
    // Trades the live registry and loaders for `other`.
    static void swapContents(Contents& other);

  private:
    friend class SpriteSheetLoader;
    static void addToRegistry(const std::vector<SpriteSheetDataPtr>& records);
};

}  // namespace zelk
