#include "zelk/xml/XMLRecord.h"

namespace zelk {

void XMLRecord::set(std::string key, XMLValue value) {
    auto it = index_.find(key);
    if (it != index_.end()) {
        entries_[it->second].second = std::move(value);
        return;
    }
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
}

const XMLValue& XMLRecord::get(std::string_view key) const {
    const XMLValue* v = find(key);
    return v ? *v : XMLValue::absent();
}

XMLValue* XMLRecord::find(std::string_view key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

const XMLValue* XMLRecord::find(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

const XMLValue& XMLRecord::getPath(std::string_view path) const {
    if (path.empty()) return XMLValue::absent();
    const XMLRecord* current = this;
    while (true) {
        std::size_t dot = path.find('.');
        const XMLValue& v = current->get(path.substr(0, dot));
        if (dot == std::string_view::npos) return v;
        current = v.record();
        if (!current) return XMLValue::absent();
        path.remove_prefix(dot + 1);
    }
}

void XMLRecord::clear() {
    entries_.clear();
    index_.clear();
}

std::vector<std::string> XMLRecord::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& entry : entries_) out.push_back(entry.first);
    return out;
}

}  // namespace zelk
