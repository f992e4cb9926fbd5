// Any bytes as a data file: typed as a text, and when pugixml takes them as XML, mapped into the data tree
// and read as a configuration.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <pugixml.hpp>
#include <string_view>

#include "screens/utils/ScreenData.h"
#include "utils/info/AppData.h"
#include "utils/info/FileData.h"
#include "utils/info/PopupData.h"
#include "utils/info/Stores.h"
#include "zelk/utils/Error.h"
#include "zelk/utils/getType.h"
#include "zelk/xml/XMLObject.h"

namespace {

[[noreturn]] void fail(const char* what, const zelk::XMLValue& value) {
    std::fprintf(stderr, "fuzz_xml_tree: %s: %s\n", what, value.toString().c_str());
    std::abort();
}

// A number, Boolean or text read back from its own text form must come back the same, kind included.
void checkRetyping(const zelk::XMLValue& value) {
    switch (value.kind()) {
        case zelk::XMLValue::Kind::Int:
        case zelk::XMLValue::Kind::Real:
        case zelk::XMLValue::Kind::Bool:
            if (!(zelk::getType(std::string_view(value.toString())) == value))
                fail("retyping changed", value);
            break;
        default:
            break;
    }
}

void walk(const zelk::XMLValue& value, int depth) {
    if (depth > zelk::XMLObject::MAX_DEPTH + 1) fail("tree deeper than allowed", value);
    if (const zelk::XMLRecord* record = value.record()) {
        for (const auto& [key, child] : *record) {
            if (record->find(key) != &child) fail("key not found where it is stored", child);
            walk(child, depth + 1);
        }
        return;
    }
    checkRetyping(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    zelk::XMLValue typed = zelk::getType(text);
    checkRetyping(typed);
    if (typed.kind() == zelk::XMLValue::Kind::Text && !text.empty() && text.front() == '#') {
        fail("colour left as text", typed);
    }

    auto doc = std::make_shared<pugi::xml_document>();
    if (doc->load_buffer(data, size)) {
        try {
            const zelk::XMLValue& branch = zelk::XMLObject::parser(doc);
            walk(branch, 1);
            if (!(zelk::XMLValue(branch) == branch)) fail("copy differs", branch);
        } catch (const zelk::Error& e) {
            if (e.code() != zelk::XMLObject::ERROR_DOCUMENT) std::abort();
        }
        utils::info::AppData::setData(*doc);
        for (const auto& file : utils::info::FileData::getFiles()) {
            if (utils::info::FileData::getDataByFile(file) == nullptr) std::abort();
        }
        for (const auto& screen : utils::info::AppData::screens()) {
            if (screens::utils::ScreenData::getScreenByLinkage(screen->linkage) == nullptr) std::abort();
        }
    }
    // Each input starts from empty stores, so memory stays flat over millions of runs.
    utils::info::resetStores();
    return 0;
}
