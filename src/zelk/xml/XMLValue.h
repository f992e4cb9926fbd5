#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zelk {

class XMLRecord;

// One value of the data tree: nothing, a typed scalar read from a data file, or a record of further values.
// Copies are deep, so a value taken out of the tree never changes behind the caller's back.
class XMLValue {
  public:
    enum class Kind { Absent, Text, Bool, Int, Uint, Real, Record };

    XMLValue() = default;
    XMLValue(std::string text) : value_(std::move(text)) {}
    // A null pointer is no text at all.
    XMLValue(const char* text) {
        if (text) value_ = std::string(text);
    }
    XMLValue(bool b) : value_(b) {}
    XMLValue(std::int32_t i) : value_(i) {}
    XMLValue(std::uint32_t u) : value_(u) {}
    XMLValue(double d) : value_(d) {}
    XMLValue(XMLRecord record);

    XMLValue(const XMLValue& other);
    XMLValue(XMLValue&& other) noexcept;
    XMLValue& operator=(const XMLValue& other);
    XMLValue& operator=(XMLValue&& other) noexcept;
    ~XMLValue();

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isAbsent() const { return kind() == Kind::Absent; }
    bool isRecord() const { return kind() == Kind::Record; }
    // True for the three numeric kinds.
    bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Uint || kind() == Kind::Real; }

    // The stored scalar of exactly that kind, or null.
    const std::string* text() const { return std::get_if<std::string>(&value_); }
    const bool* boolean() const { return std::get_if<bool>(&value_); }
    const std::int32_t* integer() const { return std::get_if<std::int32_t>(&value_); }
    const std::uint32_t* unsignedInteger() const { return std::get_if<std::uint32_t>(&value_); }
    const double* real() const { return std::get_if<double>(&value_); }
    const XMLRecord* record() const;
    XMLRecord* record();

    // Any of the numeric kinds as a double; none for every other kind.
    std::optional<double> number() const;
    // number(), or the fallback when the value is not a number (a missing "max" reads as 0).
    double numberOr(double fallback) const { return number().value_or(fallback); }

    // Text form: text as it is, "true"/"false", numbers in their shortest form, "" when absent,
    // a record as {key: value, ...}.
    std::string toString() const;

    // The child of a record under one key; absent for a missing key or when this is not a record.
    const XMLValue& operator[](std::string_view key) const;
    // Follows a dotted path ("info.width") from this value; absent where it leads nowhere.
    const XMLValue& at(std::string_view path) const;

    friend bool operator==(const XMLValue& a, const XMLValue& b);

    // The one shared absent value handed out by lookups that find nothing.
    static const XMLValue& absent();

  private:
    // Deletes through a function defined beside XMLRecord, so this header needs only its name.
    struct RecordDeleter {
        void operator()(XMLRecord* record) const;
    };
    struct RecordBox {
        std::unique_ptr<XMLRecord, RecordDeleter> ptr;
    };
    static RecordBox box(XMLRecord record);
    std::variant<std::monostate, std::string, bool, std::int32_t, std::uint32_t, double, RecordBox> value_;
};

std::ostream& operator<<(std::ostream& os, const XMLValue& value);
// Names the kind as well, so a failed test shows int 7 against text "7".
void PrintTo(const XMLValue& value, std::ostream* os);

}  // namespace zelk
