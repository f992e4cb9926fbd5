#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/Fonts.h"

namespace runtime::fonts {

// fontconfig's answers kept between runs in the cache folder, so a start that finds them there does not
// start fontconfig at all (reading its configuration and checking every font folder is a tenth of a
// start). An answer holds while its file is there unchanged and the system's fonts are as they were:
// the stamp below, the times of fontconfig's configuration and caches and of the font folders, is the
// same as when it was kept. A damaged file is ignored and written again; an unwritable folder only costs
// the time.
class FontMatchCache {
  public:
    // Where the answers live; empty turns the cache off (as it is until configured).
    static void configure(std::string file);
    // The kept answer for `family`, or nothing when there is none that still holds.
    static std::optional<FontFile> find(std::string_view family, bool bold);
    // Keeps an answer (an empty path is not kept: the next start asks again).
    static void keep(std::string_view family, bool bold, const FontFile& found);
    // The system's fonts as they are now, in one line.
    static std::string systemStamp();
};

}  // namespace runtime::fonts
