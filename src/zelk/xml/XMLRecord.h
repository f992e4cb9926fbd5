#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelk/xml/XMLValue.h"

namespace zelk {

// A record of the data tree: keys in the order they were first set (document order), each key once.
class XMLRecord {
  public:
    using Entry = std::pair<std::string, XMLValue>;

    // Sets the key; a key already present keeps its place and takes the new value.
    void set(std::string key, XMLValue value);
    bool has(std::string_view key) const { return index_.find(key) != index_.end(); }
    // The value under the key, or the absent value.
    const XMLValue& get(std::string_view key) const;
    XMLValue* find(std::string_view key);
    const XMLValue* find(std::string_view key) const;
    // Follows a dotted path ("config.info.width"); absent where it leads nowhere.
    const XMLValue& getPath(std::string_view path) const;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear();
    std::vector<std::string> keys() const;

    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    friend bool operator==(const XMLRecord& a, const XMLRecord& b) { return a.entries_ == b.entries_; }

  private:
    std::vector<Entry> entries_;
    std::map<std::string, std::size_t, std::less<>> index_;
};

}  // namespace zelk
