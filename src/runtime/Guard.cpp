/*
 * Builds the "where: what" text in one string, and writes it to the console for guard() in the
 * header.
 */
#include "runtime/Guard.h"

#include "runtime/Console.h"

namespace runtime {

std::string failureLine(std::string_view where, std::string_view what) {
    std::string line(where);
    line += ": ";
    line += what;
    return line;
}

void reportFailure(std::string_view where, std::string_view what) {
    console::write(failureLine(where, what));
}

}  // namespace runtime
