#pragma once

#include <string>

namespace zelk {

// Sharing on Twitter: builds the tweet link for a message and opens it in the system browser.
class Share {
  public:
    static constexpr const char* TWITTER_URL = "http://twitter.com/intent/tweet?text=$message";
    static constexpr const char* TWITTER_HASH = "&hashtags=$hashtags";
    static constexpr int TWITTER_LIMIT = 140;

    // Warns on the console past TWITTER_LIMIT characters, then opens the link for the whole message.
    static void twitter(const std::string& message, const std::string& hashtags = "");
    // The link twitter() opens.
    static std::string tweetLink(const std::string& message, const std::string& hashtags = "");
    // Every character but A-Z a-z 0-9 - _ . ! ~ * ' ( ) as the percent escapes of its UTF-8 bytes.
    static std::string encodeURIComponent(const std::string& text);
    // Characters of a UTF-8 text (code points; a stray byte counts as one).
    static std::size_t characterCount(const std::string& text);
};

}  // namespace zelk
