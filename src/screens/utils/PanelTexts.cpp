/*
 * Looks texts up by name in one section of the language data and fills in their placeholders. The
 * object keeps only a node handle, so the language document must stay loaded while it is used.
 */
#include "screens/utils/PanelTexts.h"

#include <algorithm>
#include <vector>

#include "utils/info/LanguageData.h"

namespace screens::utils {

PanelTexts::PanelTexts(const char* section) : section_(::utils::info::LanguageData::root().child(section)) {}

std::string PanelTexts::whenText(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
    return buf;
}

std::string PanelTexts::operator()(const char* name) const {
    return section_.child_value(name);
}

std::string PanelTexts::operator()(const char* group, const char* name) const {
    // A missing group yields a null node, whose child_value is "" too, so no check is needed
    // between the two steps.
    return section_.child(group).child_value(name);
}

std::string PanelTexts::fill(const char* name,
                             std::initializer_list<std::pair<const char*, std::string>> values) const {
    return fillText((*this)(name), values);
}

std::string PanelTexts::fillText(std::string text,
                                 std::initializer_list<std::pair<const char*, std::string>> values) {
    // Longer names first, so "$pages" is not taken for "$page" and an "s".
    std::vector<std::pair<std::string, std::string>> sorted(values.begin(), values.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [key, value] : sorted) {
        // The search resumes behind the inserted value, so a value containing its own key, such as
        // "$n" filled with "$n1", does not loop forever. Keys later in the order are still looked
        // for inside it.
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    }
    return text;
}

}  // namespace screens::utils
