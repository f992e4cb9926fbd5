#include "zelk/xml/XMLJson.h"

#include <cmath>

#include "zelk/xml/XMLRecord.h"

namespace zelk {

nlohmann::json toJson(const XMLValue& value) {
    switch (value.kind()) {
        case XMLValue::Kind::Absent:
            return nullptr;
        case XMLValue::Kind::Text:
            return *value.text();
        case XMLValue::Kind::Bool:
            return *value.boolean();
        case XMLValue::Kind::Int:
            return *value.integer();
        case XMLValue::Kind::Uint:
            return *value.unsignedInteger();
        case XMLValue::Kind::Real: {
            double d = *value.real();
            // JSON has no infinities; write them as the text the data file had.
            if (!std::isfinite(d)) return value.toString();
            return d;
        }
        case XMLValue::Kind::Record: {
            nlohmann::json obj = nlohmann::json::object();
            for (const auto& [key, child] : *value.record()) obj[key] = toJson(child);
            return obj;
        }
    }
    return nullptr;
}

}  // namespace zelk
