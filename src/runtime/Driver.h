#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/DisplayObject.h"
#include "runtime/Geometry.h"
#include "runtime/Input.h"

namespace runtime {

class Runtime;

// A fault in the script itself: the driver reports it with the script's name and line and stops with
// exit code 2. `withUsage` adds the command's usage to the message (wrong argument counts).
class ScriptError : public std::runtime_error {
  public:
    explicit ScriptError(const std::string& what, bool withUsage = false)
        : std::runtime_error(what), withUsage_(withUsage) {}
    bool withUsage() const { return withUsage_; }

  private:
    bool withUsage_;
};

// A path that names nothing that is or can come (a screen group the game has no such name for, a child
// that no layout declares): `wait-until` stops at once with it instead of waiting out its time.
class NoSuchName : public ScriptError {
  public:
    using ScriptError::ScriptError;
};

// Runs headless scripts against a runtime: one command a line, on virtual time. Later features add their
// own commands, dump sections and path roots; docs/script.md describes the language.
class ScriptDriver {
  public:
    using Args = std::vector<std::string>;
    // Gets the words after the command name; throws ScriptError for anything wrong with them.
    using Handler = std::function<void(const Args& args)>;
    // Gives one extra top-level value of the dump.
    using DumpSection = std::function<nlohmann::json()>;
    // Finds the object named by the path segments after the root word; null when there is none.
    using PathResolver = std::function<DisplayObjectPtr(std::span<const std::string> rest)>;
    // Finds the object of a path "PREFIX:name/name": gets PREFIX and the names after the colon (none for
    // "PREFIX:"); null or a ScriptError when there is none.
    using PrefixResolver =
        std::function<DisplayObjectPtr(const std::string& prefix, std::span<const std::string> rest)>;

    static constexpr int EXIT_OK = 0;
    // The game (or a section of the dump) threw while a command ran.
    static constexpr int EXIT_FAILED = 1;
    // The script is at fault: unknown command, bad argument, unknown path, unwritable file.
    static constexpr int EXIT_SCRIPT_ERROR = 2;
    // The longest line a script may have: a command with its arguments is a few hundred bytes, and a `game`
    // value is at most a save's 1 MB. A longer line (a file that never ends a line, /dev/zero) stops the
    // script with exit code 2 once this much is read.
    static constexpr std::size_t MAX_LINE_BYTES = 1024 * 1024;
    // The longest single `wait`, in milliseconds (about eleven and a half days).
    static constexpr double MAX_WAIT_MS = 1e9;
    // How long `wait-until` waits when the script gives no limit: a minute of virtual time.
    static constexpr double WAIT_UNTIL_DEFAULT_MS = 60000;

    // `out` receives `dump` without a file (standard output in the program).
    explicit ScriptDriver(Runtime& runtime, std::ostream& out);
    explicit ScriptDriver(Runtime& runtime);

    // Runs every command of the script; returns the exit code. Errors go to the console (and with it to
    // standard error) as "<scriptName>:<line>: <what>", quoting at most about 200 bytes of what they name.
    int run(std::istream& in, const std::string& scriptName);
    // Runs the script in the file at `path`, or from standard input when `path` is "-". Standard input and
    // a pipe are read on a thread of their own, so that a quit signal that comes while the script waits
    // for its next line ends the run as quitting does (exit code 0) instead of waiting on.
    int runFile(const std::string& path);

    // One line of a script, as a source hands it over.
    struct ScriptLine {
        enum class Kind { Text, End, TooLong, Unreadable, Quit } kind = Kind::End;
        std::string text;  // the line, or for Unreadable the reason
    };
    class LineSource {
      public:
        virtual ~LineSource() = default;
        virtual ScriptLine next() = 0;
    };
    int run(LineSource& lines, const std::string& scriptName);

    // Adds a command; `usage` is shown when it gets the wrong number of arguments ("wait MS").
    // Throws std::logic_error when the name is taken.
    void addCommand(const std::string& name, std::string usage, Handler handler);
    // Adds a top-level key to the dump; throws std::logic_error when the key is taken.
    void addDumpSection(const std::string& key, DumpSection section);
    // Paths whose first segment is `firstWord` are resolved by `resolver` instead of from the stage.
    void addPathRoot(const std::string& firstWord, PathResolver resolver);
    // Paths whose first segment holds a colon ("screens:gameContent") are resolved by `resolver`; without
    // one such paths are names from the stage like any other. Throws std::logic_error when one is set.
    void setPrefixResolver(PrefixResolver resolver);

    // Every command as (name, usage), sorted by name.
    std::vector<std::pair<std::string, std::string>> commands() const;

    // The dump document: time, tree, console and the added sections.
    nlohmann::json dump() const;
    // One display node and everything below it, as the dump shows it.
    static nlohmann::json dumpNode(const DisplayObject& node);

    // The object that a path names; throws ScriptError when there is none.
    DisplayObjectPtr resolvePath(const std::string& path) const;
    // Follows child names down from `from`; throws ScriptError naming the segment that is missing.
    static DisplayObjectPtr descend(DisplayObjectPtr from, std::span<const std::string> names);
    // Stage point at the centre of the object's bounds; throws ScriptError when the object is off the
    // stage, hidden, or has no area.
    static Point centreOf(const DisplayObject& object, const std::string& path);

    // Argument helpers for handlers; they throw ScriptError with a message fit for the user.
    static void expectArgs(const Args& args, std::size_t min, std::size_t max);
    // A decimal number: optional sign, digits, optional fraction ("12", "-3.5", ".5").
    static double number(const std::string& word);
    // A key of the `key` command: "escape", "alt+enter", "u"; throws ScriptError for a name it does not know.
    static KeyPress keyPress(const std::string& word);
    // Whether PATH names an object on the stage that is visible and not fully transparent, it and every
    // parent; false while there is no such object yet. Throws ScriptError for a malformed path.
    bool isShown(const std::string& path) const;

  private:
    struct Command {
        std::string usage;
        Handler handler;
    };
    void addBuiltins();
    // Stage coordinates from "X Y" or from the centre of "PATH".
    Point pointerTarget(const Args& args) const;
    void report(const std::string& message);

    Runtime& runtime_;
    std::ostream& out_;
    std::map<std::string, Command> commands_;
    std::map<std::string, DumpSection> sections_;
    std::map<std::string, PathResolver> roots_;
    PrefixResolver prefixResolver_;
    bool quit_ = false;
};

}  // namespace runtime
