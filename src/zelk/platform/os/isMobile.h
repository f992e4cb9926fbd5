#pragma once

namespace zelk {

// True when the manufacturer text the runtime reports, lower-cased, contains "android".
bool isAndroid();
// True on Android, iPhone and iPad, and for the manufacturer text the runtime reports on iOS devices.
bool isMobile();

}  // namespace zelk
