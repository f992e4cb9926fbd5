#include "zelk/utils/mathString.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

namespace zelk {

namespace {

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// Brackets and function calls are the only recursion; past this depth a text is refused, so a hostile
// formula cannot exhaust the stack. The shipped formulas nest four deep.
constexpr int MAX_NESTING = 200;

enum class Kind { Number, Name, Symbol, End };

struct Token {
    Kind kind;
    std::string_view text;  // into the prepared text
    double number = 0;
    char symbol = 0;
};

bool isDigitOrPoint(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}
bool isLetter(char c) {
    return c >= 'a' && c <= 'z';
}
bool isSymbol(char c) {
    switch (c) {
        case '^':
        case '*':
        case '+':
        case '-':
        case '/':
        case '(':
        case ')':
        case ',':
            return true;
        default:
            return false;
    }
}

// A run of digits and at most one point that holds at least one digit: "1", "1.", ".5", "1.25".
bool readNumber(std::string_view run, double& out) {
    std::size_t points = 0;
    for (char c : run) points += c == '.';
    if (points > 1 || run.size() == points) return false;
    auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), out, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) {
        // The run is well formed but too large or too small for a real: it reads as infinity or 0.
        std::size_t i = 0;
        while (i < run.size() && run[i] == '0') ++i;
        out = (i < run.size() && run[i] != '.') ? std::numeric_limits<double>::infinity() : 0.0;
        return true;
    }
    return ec == std::errc{} && end == run.data() + run.size();
}

// Splits the prepared text into tokens; false on a malformed number.
bool tokenize(std::string_view text, std::vector<Token>& tokens) {
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        std::size_t start = i;
        if (isDigitOrPoint(c)) {
            while (i < text.size() && isDigitOrPoint(text[i])) ++i;
            Token t{Kind::Number, text.substr(start, i - start)};
            if (!readNumber(t.text, t.number)) return false;
            tokens.push_back(t);
        } else if (isLetter(c)) {
            while (i < text.size() && isLetter(text[i])) ++i;
            tokens.push_back(Token{Kind::Name, text.substr(start, i - start)});
        } else {
            tokens.push_back(Token{Kind::Symbol, text.substr(i, 1), 0, c});
            ++i;
        }
    }
    tokens.push_back(Token{Kind::End, {}});
    return true;
}

// The two-argument functions follow the script language's Math.max / Math.min: any NaN gives NaN, and
// +0 is larger than -0.
double maxOf(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return NOT_A_NUMBER;
    if (a == b) return std::signbit(a) ? b : a;
    return a > b ? a : b;
}
double minOf(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return NOT_A_NUMBER;
    if (a == b) return std::signbit(a) ? a : b;
    return a < b ? a : b;
}

bool unaryFunction(std::string_view name, double (*&f)(double)) {
    struct Entry {
        std::string_view name;
        double (*f)(double);
    };
    static const Entry table[] = {
        {"sin", [](double x) { return std::sin(x); }},
        {"cos", [](double x) { return std::cos(x); }},
        {"tan", [](double x) { return std::tan(x); }},
        {"ln", [](double x) { return std::log(x); }},
        {"sqrt", [](double x) { return std::sqrt(x); }},
        {"abs", [](double x) { return std::fabs(x); }},
        {"acos", [](double x) { return std::acos(x); }},
        {"asin", [](double x) { return std::asin(x); }},
        {"atan", [](double x) { return std::atan(x); }},
        {"ceil", [](double x) { return std::ceil(x); }},
        {"floor", [](double x) { return std::floor(x); }},
        {"round", [](double x) { return std::floor(x + 0.5); }},
    };
    for (const auto& e : table) {
        if (e.name == name) {
            f = e.f;
            return true;
        }
    }
    return false;
}

// Recursive descent, one level a binding strength, loosest first:
//   sum   := diff ('+' diff)*          every '-' binds before any '+'
//   diff  := prod ('-' prod)*
//   prod  := quot ('*' quot)*          every '/' binds before any '*'
//   quot  := unary ('/' unary)*
//   unary := '-'* power                a leading minus is 0 - operand
//   power := operand ('^' unary)?      right to left, above the leading minus
// The chains of '-' and '^' are folded in loops, so only brackets recurse.
class Parser {
  public:
    explicit Parser(const std::vector<Token>& tokens) : tokens_(tokens) {}

    bool parseAll(double& out) {
        if (!parseSum(out)) return false;
        return peek().kind == Kind::End;
    }

  private:
    const Token& peek() const { return tokens_[pos_]; }
    bool atSymbol(char c) const { return peek().kind == Kind::Symbol && peek().symbol == c; }
    bool accept(char c) {
        if (!atSymbol(c)) return false;
        ++pos_;
        return true;
    }

    bool parseSum(double& out) {
        if (!parseDiff(out)) return false;
        while (accept('+')) {
            double rhs;
            if (!parseDiff(rhs)) return false;
            out = out + rhs;
        }
        return true;
    }

    bool parseDiff(double& out) {
        if (!parseProd(out)) return false;
        while (accept('-')) {
            double rhs;
            if (!parseProd(rhs)) return false;
            out = out - rhs;
        }
        return true;
    }

    bool parseProd(double& out) {
        if (!parseQuot(out)) return false;
        while (accept('*')) {
            double rhs;
            if (!parseQuot(rhs)) return false;
            out = out * rhs;
        }
        return true;
    }

    bool parseQuot(double& out) {
        if (!parseUnary(out)) return false;
        while (accept('/')) {
            double rhs;
            if (!parseUnary(rhs)) return false;
            out = out / rhs;
        }
        return true;
    }

    static double negate(double x, std::size_t times) {
        for (std::size_t i = 0; i < times; ++i) x = 0.0 - x;
        return x;
    }

    bool parseUnary(double& out) {
        std::size_t minuses = 0;
        while (accept('-')) ++minuses;
        if (!parsePower(out)) return false;
        out = negate(out, minuses);
        return true;
    }

    // operand ^ -…operand ^ -…operand …, folded from the right.
    bool parsePower(double& out) {
        struct Link {
            double base;
            std::size_t minuses;  // of the exponent that follows this base
        };
        std::vector<Link> chain;
        double value;
        if (!parseOperand(value)) return false;
        while (accept('^')) {
            std::size_t minuses = 0;
            while (accept('-')) ++minuses;
            chain.push_back({value, minuses});
            if (!parseOperand(value)) return false;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            value = std::pow(it->base, negate(value, it->minuses));
        }
        out = value;
        return true;
    }

    bool parseBracketed(double& out) {
        if (++depth_ > MAX_NESTING) return false;
        bool ok = parseSum(out);
        --depth_;
        return ok;
    }

    bool parseOperand(double& out) {
        const Token& t = peek();
        switch (t.kind) {
            case Kind::Number:
                ++pos_;
                out = t.number;
                return true;
            case Kind::Name:
                ++pos_;
                return parseName(t.text, out);
            case Kind::Symbol:
                if (!accept('(')) return false;
                if (!parseBracketed(out)) return false;
                return accept(')');
            case Kind::End:
                return false;
        }
        return false;
    }

    bool parseName(std::string_view name, double& out) {
        if (name == "pi") {
            out = std::numbers::pi;
            return true;
        }
        if (name == "e") {
            out = std::numbers::e;
            return true;
        }
        double (*f)(double) = nullptr;
        bool one = unaryFunction(name, f);
        bool two = name == "max" || name == "min";
        if (!one && !two) return false;
        if (!accept('(')) return false;
        double a;
        if (!parseBracketed(a)) return false;
        if (one) {
            if (!accept(')')) return false;
            out = f(a);
            return true;
        }
        if (!accept(',')) return false;
        double b;
        if (!parseBracketed(b)) return false;
        if (!accept(')')) return false;
        out = name == "max" ? maxOf(a, b) : minOf(a, b);
        return true;
    }

    const std::vector<Token>& tokens_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

double mathString(std::string_view text) {
    // Preparation: letters lowered, spaces gone, and nothing left outside the language's characters.
    std::string prepared;
    prepared.reserve(text.size());
    for (char c : text) {
        if (c == ' ') continue;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (!isDigitOrPoint(c) && !isLetter(c) && !isSymbol(c)) return NOT_A_NUMBER;
        prepared.push_back(c);
    }
    if (prepared.empty()) return NOT_A_NUMBER;

    std::vector<Token> tokens;
    if (!tokenize(prepared, tokens)) return NOT_A_NUMBER;
    Parser parser(tokens);
    double result;
    if (!parser.parseAll(result)) return NOT_A_NUMBER;
    return result;
}

}  // namespace zelk
