#include "zelk/xml/XMLValue.h"

#include <ostream>

#include "zelk/utils/getNumberWithPoints.h"
#include "zelk/xml/XMLRecord.h"

namespace zelk {

XMLValue::RecordBox XMLValue::box(XMLRecord record) {
    return RecordBox{
        std::unique_ptr<XMLRecord, RecordDeleter>(std::make_unique<XMLRecord>(std::move(record)).release())};
}

void XMLValue::RecordDeleter::operator()(XMLRecord* record) const {
    std::default_delete<XMLRecord>()(record);
}

XMLValue::XMLValue(XMLRecord record) : value_(box(std::move(record))) {}

XMLValue::XMLValue(const XMLValue& other) {
    *this = other;
}

XMLValue::XMLValue(XMLValue&& other) noexcept = default;

XMLValue& XMLValue::operator=(const XMLValue& other) {
    if (this == &other) return *this;
    // Copy first and swap in after: the source may live inside the record this value is about to drop.
    decltype(value_) copy;
    if (const XMLRecord* r = other.record()) {
        copy = box(*r);
    } else {
        std::visit(
            [&copy](const auto& v) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, RecordBox>) copy = v;
            },
            other.value_);
    }
    value_ = std::move(copy);
    return *this;
}

XMLValue& XMLValue::operator=(XMLValue&& other) noexcept {
    if (this == &other) return *this;
    // Take the source out before dropping the old value, which may hold it.
    decltype(value_) taken = std::move(other.value_);
    value_ = std::move(taken);
    return *this;
}

XMLValue::~XMLValue() = default;

const XMLRecord* XMLValue::record() const {
    const RecordBox* held = std::get_if<RecordBox>(&value_);
    return held ? held->ptr.get() : nullptr;
}

XMLRecord* XMLValue::record() {
    RecordBox* held = std::get_if<RecordBox>(&value_);
    return held ? held->ptr.get() : nullptr;
}

std::optional<double> XMLValue::number() const {
    switch (kind()) {
        case Kind::Int:
            return static_cast<double>(*integer());
        case Kind::Uint:
            return static_cast<double>(*unsignedInteger());
        case Kind::Real:
            return *real();
        default:
            return std::nullopt;
    }
}

std::string XMLValue::toString() const {
    switch (kind()) {
        case Kind::Absent:
            return "";
        case Kind::Text:
            return *text();
        case Kind::Bool:
            return *boolean() ? "true" : "false";
        case Kind::Int:
            return std::to_string(*integer());
        case Kind::Uint:
            return std::to_string(*unsignedInteger());
        case Kind::Real:
            return numberToText(*real());
        case Kind::Record: {
            std::string s = "{";
            bool first = true;
            for (const auto& [key, value] : *record()) {
                if (!first) s += ", ";
                first = false;
                s += key;
                s += ": ";
                s += value.toString();
            }
            return s + "}";
        }
    }
    return "";
}

const XMLValue& XMLValue::operator[](std::string_view key) const {
    const XMLRecord* r = record();
    return r ? r->get(key) : absent();
}

const XMLValue& XMLValue::at(std::string_view path) const {
    const XMLRecord* r = record();
    return r ? r->getPath(path) : absent();
}

bool operator==(const XMLValue& a, const XMLValue& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case XMLValue::Kind::Absent:
            return true;
        case XMLValue::Kind::Text:
            return *a.text() == *b.text();
        case XMLValue::Kind::Bool:
            return *a.boolean() == *b.boolean();
        case XMLValue::Kind::Int:
            return *a.integer() == *b.integer();
        case XMLValue::Kind::Uint:
            return *a.unsignedInteger() == *b.unsignedInteger();
        case XMLValue::Kind::Real:
            return *a.real() == *b.real();
        case XMLValue::Kind::Record:
            return *a.record() == *b.record();
    }
    return false;
}

const XMLValue& XMLValue::absent() {
    static const XMLValue none;
    return none;
}

std::ostream& operator<<(std::ostream& os, const XMLValue& value) {
    return os << value.toString();
}

void PrintTo(const XMLValue& value, std::ostream* os) {
    switch (value.kind()) {
        case XMLValue::Kind::Absent:
            *os << "absent";
            break;
        case XMLValue::Kind::Text:
            *os << "text \"" << *value.text() << '"';
            break;
        case XMLValue::Kind::Bool:
            *os << "bool " << value.toString();
            break;
        case XMLValue::Kind::Int:
            *os << "int " << value.toString();
            break;
        case XMLValue::Kind::Uint:
            *os << "uint " << value.toString();
            break;
        case XMLValue::Kind::Real:
            *os << "real " << value.toString();
            break;
        case XMLValue::Kind::Record:
            *os << "record " << value.toString();
            break;
    }
}

}  // namespace zelk
