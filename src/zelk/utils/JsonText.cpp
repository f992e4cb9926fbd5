#include "zelk/utils/JsonText.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "zelk/utils/getNumberWithPoints.h"

namespace zelk {

namespace {

void writeString(std::string& out, std::string_view s) {
    static constexpr char HEX[] = "0123456789abcdef";
    out.push_back('"');
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20) {
                    out += "\\u00";
                    out.push_back(HEX[u >> 4]);
                    out.push_back(HEX[u & 15]);
                } else {
                    out.push_back(c);  // every other byte as it stands, multi-byte characters included
                }
        }
    }
    out.push_back('"');
}

void write(std::string& out, const nlohmann::ordered_json& value) {
    using Type = nlohmann::ordered_json::value_t;
    switch (value.type()) {
        case Type::null:
        case Type::discarded:
            out += "null";
            break;
        case Type::boolean:
            out += value.get<bool>() ? "true" : "false";
            break;
        case Type::number_integer:
            out += std::to_string(value.get<std::int64_t>());
            break;
        case Type::number_unsigned:
            out += std::to_string(value.get<std::uint64_t>());
            break;
        case Type::number_float: {
            double d = value.get<double>();
            out += std::isfinite(d) ? numberToText(d) : "null";
            break;
        }
        case Type::string:
            writeString(out, value.get_ref<const std::string&>());
            break;
        case Type::array: {
            out.push_back('[');
            bool first = true;
            for (const auto& element : value) {
                if (!first) out.push_back(',');
                first = false;
                write(out, element);
            }
            out.push_back(']');
            break;
        }
        case Type::object: {
            out.push_back('{');
            bool first = true;
            for (const auto& [key, element] : value.items()) {
                if (!first) out.push_back(',');
                first = false;
                writeString(out, key);
                out.push_back(':');
                write(out, element);
            }
            out.push_back('}');
            break;
        }
        case Type::binary: {
            // Not made by the game; written as the list of its bytes so the text stays valid JSON.
            out.push_back('[');
            bool first = true;
            for (std::uint8_t byte : value.get_binary()) {
                if (!first) out.push_back(',');
                first = false;
                out += std::to_string(byte);
            }
            out.push_back(']');
            break;
        }
    }
}

}  // namespace

std::string toJsonText(const nlohmann::ordered_json& value) {
    std::string out;
    write(out, value);
    return out;
}

}  // namespace zelk
