/*
 * Runs a text script against the runtime, one command per line. A LineSource supplies the lines;
 * run splits each into words, finds the first in a table of handlers and passes on the rest.
 * Handlers throw ScriptError when the script is at fault, which run reports with script name and
 * line number before it stops; other exceptions end the run with a different exit code. Pointer
 * commands and wait-until find their objects through resolvePath, which tries a prefix resolver,
 * then a registered root, then the stage. Commands, dump sections and roots share one rule: a name
 * can be registered once, and a second attempt throws std::logic_error.
 */
#include "runtime/Driver.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "runtime/Console.h"
#include "runtime/DisplayObjectContainer.h"
#include "runtime/MovieClip.h"
#include "runtime/Random.h"
#include "runtime/Runtime.h"
#include "runtime/Utf8.h"
#include "runtime/backend/Backend.h"

namespace runtime {

namespace {
// Unlike std::isspace this does not depend on the locale, and it takes negative char values, as
// UTF-8 bytes can be.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// There is no quoting, so a file name or path with a space cannot be written in a script. The
// carriage return of a CRLF line counts as space and drops out: "tap  10 20\r" gives "tap", "10"
// and "20".
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Empty names are kept so that resolvePath can refuse them: "a//b" gives "a", "" and "b". Even an
// empty path gives one segment, so segments[0] exists for the caller.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        segments.push_back(
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return segments;
}

// Quoted as messages quote outside text: a runaway word shows its start, not all of itself.
std::string inQuotes(const std::string& s) {
    return "'" + utf8::excerpt(s) + "'";
}

// Reads one line of at most MAX_LINE_BYTES from the stream (its line feed dropped).
ScriptDriver::ScriptLine readLine(std::istream& in) {
    using Kind = ScriptDriver::ScriptLine::Kind;
    ScriptDriver::ScriptLine line{Kind::Text, {}};
    std::streambuf* buf = in.rdbuf();
    bool any = false;
    while (true) {
        // sbumpc gives bytes as non-negative numbers, so a byte 0xFF is not taken for the end.
        int c = buf ? buf->sbumpc() : std::char_traits<char>::eof();
        if (c == std::char_traits<char>::eof()) {
            // A last line without a line feed still counts as text; End comes only when nothing
            // was read. "a\nb" gives "a", "b", then End.
            if (!any) line.kind = Kind::End;
            return line;
        }
        any = true;
        if (c == '\n') return line;
        // Tested before the byte is added, so a line of exactly MAX_LINE_BYTES passes. One byte
        // more makes it TooLong, and what follows stays unread in the stream.
        if (line.text.size() >= ScriptDriver::MAX_LINE_BYTES) {
            line.kind = Kind::TooLong;
            return line;
        }
        line.text.push_back(char(c));
    }
}

// A script in memory or in a plain file: read as it is asked for.
class StreamLines : public ScriptDriver::LineSource {
  public:
    explicit StreamLines(std::istream& in) : in_(in) {}
    ScriptDriver::ScriptLine next() override {
        ScriptDriver::ScriptLine line = readLine(in_);
        if (line.kind == ScriptDriver::ScriptLine::Kind::End && in_.bad())
            line = {ScriptDriver::ScriptLine::Kind::Unreadable, "cannot read the script"};
        return line;
    }

  private:
    std::istream& in_;
};

// A script on standard input or in a pipe: a thread of its own reads the lines ahead (a few at most), so
// the main thread waits for the next one in short steps and looks at the quit signal between them. When
// the run ends first, the reader is left to the end of the process: it may sit in a read nobody can undo.
class ThreadedLines : public ScriptDriver::LineSource {
  public:
    ThreadedLines(Runtime& runtime, std::string path)
        : runtime_(runtime), shared_(std::make_shared<Shared>()) {
        // The thread gets its own share of Shared and its own path, and nothing of this object,
        // because it may outlive both the object and the run.
        std::thread([shared = shared_, path = std::move(path)] { read(*shared, path); }).detach();
    }
    ~ThreadedLines() override {
        // Wakes a reader that waits for room in the queue so that it can return. There is no join,
        // which could block for as long as the reader sits in a read.
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->stop = true;
        shared_->changed.notify_all();
    }
    // Must not be called again after a line that is not Text: the reader has ended by then, and
    // only a quit signal would end the wait. run keeps to this by stopping at the first such line.
    ScriptDriver::ScriptLine next() override {
        std::unique_lock<std::mutex> lock(shared_->mutex);
        while (shared_->lines.empty()) {
            // The lock is given up while the signal is checked, so the reader can go on adding
            // lines.
            lock.unlock();
            if (runtime_.quitOnSignal()) return {ScriptDriver::ScriptLine::Kind::Quit, {}};
            lock.lock();
            // The reader may have added a line while the lock was open, and its notification would
            // have gone unheard. Without this second look the line would lie waiting for up to 20
            // ms.
            if (!shared_->lines.empty()) break;
            shared_->changed.wait_for(lock, std::chrono::milliseconds(20));
        }
        ScriptDriver::ScriptLine line = std::move(shared_->lines.front());
        shared_->lines.pop_front();
        shared_->changed.notify_all();
        return line;
    }

  private:
    static constexpr std::size_t AHEAD = 16;
    struct Shared {
        // Guards lines and stop, which both threads use.
        std::mutex mutex;
        // Serves both directions: a line has arrived, or there is room for more or a reason to
        // stop.
        std::condition_variable changed;
        std::deque<ScriptDriver::ScriptLine> lines;
        bool stop = false;
    };
    static void read(Shared& shared, const std::string& path) {
        using Kind = ScriptDriver::ScriptLine::Kind;
        std::ifstream file;
        if (path != "-") file.open(path, std::ios::binary);
        std::istream& in = path == "-" ? std::cin : file;
        ScriptDriver::ScriptLine line;
        // The failed open becomes an ordinary queue entry, so the main thread learns of it through
        // next() like anything else.
        if (path != "-" && !file)
            line = {Kind::Unreadable, std::string("cannot open the script: ") + std::strerror(errno)};
        while (true) {
            // The read is done without the lock, or a pipe that stays silent would block next()
            // and the destructor as well.
            if (line.kind != Kind::Unreadable) line = StreamLines(in).next();
            std::unique_lock<std::mutex> lock(shared.mutex);
            // Once AHEAD lines are waiting the reader pauses, which bounds the memory a long
            // script takes. stop is part of the condition so that a full queue cannot hold the
            // thread after the run.
            shared.changed.wait(lock, [&] { return shared.stop || shared.lines.size() < AHEAD; });
            if (shared.stop) return;
            Kind kind = line.kind;
            shared.lines.push_back(std::move(line));
            shared.changed.notify_all();
            // Any kind but Text is the last entry, and the thread ends with it.
            if (kind != Kind::Text) return;
            line = {};
        }
    }

    Runtime& runtime_;
    std::shared_ptr<Shared> shared_;
};

std::string describe(const DisplayObject& node) {
    if (dynamic_cast<const Stage*>(&node)) return "the stage";
    return inQuotes(node.name());
}

// Invalid UTF-8 in names, texts or console lines must not stop the dump: such bytes become U+FFFD.
std::string serialise(const nlohmann::json& doc) {
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw ScriptError("cannot write " + inQuotes(path) + ": " + std::strerror(errno));
    file << text;
    // Bytes may still sit in the buffer after the write. Closing first sends them out, so a full
    // disk shows in the test below.
    file.close();
    if (!file) throw ScriptError("cannot write " + inQuotes(path));
}
}  // namespace

// The built-in commands go in first, so a later addCommand under one of their names throws. The
// stream out gets only what the dump command prints; messages go to the console through report.
ScriptDriver::ScriptDriver(Runtime& runtime, std::ostream& out) : runtime_(runtime), out_(out) {
    addBuiltins();
}

ScriptDriver::ScriptDriver(Runtime& runtime) : ScriptDriver(runtime, std::cout) {}

void ScriptDriver::addCommand(const std::string& name, std::string usage, Handler handler) {
    // Such names could not be called: run skips a line that starts with '#', and a name with a
    // space would never match a single word.
    if (name.empty() || name[0] == '#' || std::any_of(name.begin(), name.end(), isSpace))
        throw std::logic_error("ScriptDriver: bad command name '" + name + "'");
    if (!commands_.emplace(name, Command{std::move(usage), std::move(handler)}).second)
        throw std::logic_error("ScriptDriver: command '" + name + "' exists already");
}

void ScriptDriver::addDumpSection(const std::string& key, DumpSection section) {
    // dump() writes these three keys itself, and a section of the same name would overwrite them.
    if (key == "time" || key == "tree" || key == "console" ||
        !sections_.emplace(key, std::move(section)).second)
        throw std::logic_error("ScriptDriver: dump key '" + key + "' exists already");
}

void ScriptDriver::addPathRoot(const std::string& firstWord, PathResolver resolver) {
    // resolvePath compares a root with the text before the first slash, so a root holding a slash
    // could not match.
    if (firstWord.empty() || firstWord.find('/') != std::string::npos)
        throw std::logic_error("ScriptDriver: bad path root '" + firstWord + "'");
    if (!roots_.emplace(firstWord, std::move(resolver)).second)
        throw std::logic_error("ScriptDriver: path root '" + firstWord + "' exists already");
}

void ScriptDriver::setPrefixResolver(PrefixResolver resolver) {
    if (prefixResolver_) throw std::logic_error("ScriptDriver: the path prefix resolver is set already");
    prefixResolver_ = std::move(resolver);
}

std::vector<std::pair<std::string, std::string>> ScriptDriver::commands() const {
    std::vector<std::pair<std::string, std::string>> list;
    for (auto& [name, command] : commands_) list.emplace_back(name, command.usage);
    return list;
}

void ScriptDriver::report(const std::string& message) {
    // Whatever a message quotes, the console gets a line and not a runaway one.
    console::write(
        message.size() > 4 * utf8::EXCERPT_BYTES ? utf8::excerpt(message, 4 * utf8::EXCERPT_BYTES) : message,
        log::Level::Error, log::Category::Driver);
}

int ScriptDriver::run(std::istream& in, const std::string& scriptName) {
    StreamLines lines(in);
    return run(lines, scriptName);
}

int ScriptDriver::run(LineSource& lines, const std::string& scriptName) {
    using Kind = ScriptLine::Kind;
    // Cleared here so that the same driver can run another script after one that ended with quit.
    quit_ = false;
    int lineNumber = 0;
    while (true) {
        ScriptLine next = lines.next();
        if (next.kind == Kind::End || next.kind == Kind::Quit) break;
        if (next.kind == Kind::Unreadable) {
            // A script that could not even be opened has no line to name.
            report(scriptName +
                   (lineNumber == 0 && next.text.starts_with("cannot open")
                        ? ""
                        : ":" + std::to_string(lineNumber + 1)) +
                   ": " + next.text);
            return EXIT_SCRIPT_ERROR;
        }
        // Blank lines and remarks count too, so the number agrees with what an editor shows.
        ++lineNumber;
        if (next.kind == Kind::TooLong) {
            report(scriptName + ":" + std::to_string(lineNumber) + ": the line is longer than " +
                   std::to_string(MAX_LINE_BYTES / 1024) +
                   " kB, more than any command takes: " + inQuotes(next.text));
            return EXIT_SCRIPT_ERROR;
        }
        const std::string& line = next.text;
        std::vector<std::string> words = splitWords(line);
        // splitWords gives no empty words, so words[0][0] exists. '#' starts a remark only at the
        // front of the line: in "tap 1 2 # here" the last two words are arguments, and tap refuses
        // them.
        if (words.empty() || words[0][0] == '#') continue;
        const std::string where = scriptName + ":" + std::to_string(lineNumber) + ": ";
        auto it = commands_.find(words[0]);
        if (it == commands_.end()) {
            report(where + "unknown command " + inQuotes(words[0]));
            return EXIT_SCRIPT_ERROR;
        }
        const std::string& name = it->first;
        Args args(words.begin() + 1, words.end());
        try {
            // ScriptError is caught ahead of the general case: it means the script is wrong and
            // gives EXIT_SCRIPT_ERROR, while any other exception means the work itself failed and
            // gives EXIT_FAILED.
            it->second.handler(args);
        } catch (const ScriptError& e) {
            std::string message = where + name + ": " + e.what();
            if (e.withUsage()) message += " (usage: " + it->second.usage + ")";
            report(message);
            return EXIT_SCRIPT_ERROR;
        } catch (const std::exception& e) {
            report(where + name + ": failed: " + e.what());
            return EXIT_FAILED;
        } catch (...) {
            report(where + name + ": failed with an unknown exception");
            return EXIT_FAILED;
        }
        // The game may ask to quit on its own (an exit button), or a signal may; the script ends with it.
        if (quit_ || runtime_.quitRequested() || runtime_.quitOnSignal()) break;
    }
    // The end of the script, the quit command, a quit by the game and a signal all count as
    // success.
    return EXIT_OK;
}

int ScriptDriver::runFile(const std::string& path) {
    std::error_code ec;
    // On some platforms a folder opens like a file and fails only on reading, so it is refused up
    // front. The error_code forms do not throw; a missing path falls through to the open below,
    // which reports it.
    if (path != "-" && std::filesystem::is_directory(path, ec)) {
        report(path + ": cannot open the script: it is a folder");
        return EXIT_SCRIPT_ERROR;
    }
    // A plain file never keeps a read waiting; standard input, a pipe or a device may.
    auto status = std::filesystem::status(path, ec);
    if (path == "-" || (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))) {
        ThreadedLines lines(runtime_, path);
        return run(lines, path == "-" ? "stdin" : path);
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        report(path + ": cannot open the script: " + std::strerror(errno));
        return EXIT_SCRIPT_ERROR;
    }
    return run(file, path);
}

// Both limits are included. With 1 and 2 the message says "1 or 2 arguments", with 2 and 4 "2 to 4
// arguments". The true in the throw makes run add the command's usage.
void ScriptDriver::expectArgs(const Args& args, std::size_t min, std::size_t max) {
    if (args.size() >= min && args.size() <= max) return;
    auto count = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " argument" : " arguments"); };
    std::string expected;
    if (max == 0)
        expected = "no arguments";
    else if (min == max)
        expected = count(min);
    else if (min + 1 == max)
        expected = std::to_string(min) + " or " + std::to_string(max) + " arguments";
    else
        expected = std::to_string(min) + " to " + count(max);
    throw ScriptError("expects " + expected + ", got " + std::to_string(args.size()), true);
}

double ScriptDriver::number(const std::string& word) {
    // Plain decimals only: "1e3", "inf" and "0x10" are more likely typing mistakes than intent.
    std::size_t i = 0;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    std::size_t digits = 0;
    bool point = false;
    for (std::size_t j = i; j < word.size(); ++j) {
        if (word[j] >= '0' && word[j] <= '9')
            ++digits;
        else if (word[j] == '.' && !point)
            point = true;
        else
            throw ScriptError(inQuotes(word) + " is not a number");
    }
    // Catches what the loop lets through without a digit: an empty word, "-" or ".". Both "5." and
    // "-.5" pass. From here on the word has at least one character, so word[0] may be read.
    if (digits == 0) throw ScriptError(inQuotes(word) + " is not a number");
    // from_chars takes a leading minus but not a plus, so the plus is stepped over. It also
    // ignores the locale, so the decimal point stays a point.
    const char* first = word.data() + (word[0] == '+' ? 1 : 0);
    double value = 0;
    auto [end, ec] = std::from_chars(first, word.data() + word.size(), value);
    // The form is known to be good by now, so what fails here is the size, such as a number of 400
    // digits.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        throw ScriptError(inQuotes(word) + " is out of range");
    return value;
}

// Goes down one level per name, and with no names returns the starting node. Among children of the
// same name the first in drawing order wins.
DisplayObjectPtr ScriptDriver::descend(DisplayObjectPtr from, std::span<const std::string> names) {
    DisplayObjectPtr node = std::move(from);
    for (const std::string& name : names) {
        auto* container = dynamic_cast<DisplayObjectContainer*>(node.get());
        DisplayObjectPtr child = container ? container->getChildByName(name) : nullptr;
        // node still holds the last object found, so the message tells how far the path led.
        if (!child) throw ScriptError(describe(*node) + " has no child " + inQuotes(name));
        node = std::move(child);
    }
    return node;
}

// Returns an object or throws, but never null. Messages for a malformed path must begin with "bad
// path", as isShown tells them from a missing object by that text.
DisplayObjectPtr ScriptDriver::resolvePath(const std::string& path) const {
    std::vector<std::string> segments = splitPath(path);
    for (auto& s : segments)
        if (s.empty()) throw ScriptError("bad path " + inQuotes(path) + ": empty name");
    // "PREFIX:name/name": the prefix's resolver looks it up; "PREFIX:" alone names the prefix's own object.
    std::size_t colon = segments[0].find(':');
    // With no resolver set, a colon is an ordinary character in a name.
    bool prefixed = prefixResolver_ && colon != std::string::npos;
    std::string prefix;
    std::vector<std::string> rest;
    if (prefixed) {
        prefix = segments[0].substr(0, colon);
        if (prefix.empty()) throw ScriptError("bad path " + inQuotes(path) + ": empty prefix");
        // "ui:menu/start" gives the prefix "ui" and the names "menu" and "start"; "ui:" gives no
        // names at all; "ui:/start" is refused because a name is missing after the colon.
        rest.assign(segments.begin(), segments.end());
        rest[0].erase(0, colon + 1);
        if (rest[0].empty()) {
            if (rest.size() > 1) throw ScriptError("bad path " + inQuotes(path) + ": empty name");
            rest.clear();
        }
    }
    DisplayObjectPtr found;
    try {
        if (prefixed) {
            found = prefixResolver_(prefix, rest);
        } else {
            // A registered root wins over a child of the stage with the same name. Its resolver
            // gets only the names after the first, while the search from the stage uses them all.
            auto root = roots_.find(segments[0]);
            found = root == roots_.end() ? descend(runtime_.stagePtr(), segments)
                                         : root->second(std::span<const std::string>(segments).subspan(1));
        }
    } catch (const NoSuchName& e) {
        // Passed on under its own type, since isShown gives up at once on NoSuchName but takes
        // other lookup failures as "not yet".
        throw NoSuchName("no object at " + inQuotes(path) + " (" + e.what() + ")");
    } catch (const ScriptError& e) {
        throw ScriptError("no object at " + inQuotes(path) + " (" + e.what() + ")");
    }
    if (!found) throw ScriptError("no object at " + inQuotes(path));
    return found;
}

// Gives the middle of the bounds: x 100 and width 40 make 120. One hidden ancestor is enough to
// refuse. Alpha is not looked at, and neither is what lies on top, so a press there may reach
// another object.
Point ScriptDriver::centreOf(const DisplayObject& object, const std::string& path) {
    if (!object.stage()) throw ScriptError(inQuotes(path) + " is not on the stage");
    for (const DisplayObject* p = &object; p; p = p->parent())
        if (!p->visible()) throw ScriptError(inQuotes(path) + " is not visible");
    Rectangle b = object.getBounds(nullptr);
    if (b.empty()) throw ScriptError(inQuotes(path) + " has no area to tap");
    return {b.x + b.width / 2, b.y + b.height / 2};
}

// Tells "not yet" from "cannot be": a missing or hidden object gives false so that wait-until
// keeps trying, while NoSuchName and malformed paths are thrown on and end the wait at once.
bool ScriptDriver::isShown(const std::string& path) const {
    DisplayObjectPtr object;
    try {
        object = resolvePath(path);
    } catch (const NoSuchName&) {
        throw;
    } catch (const ScriptError& e) {
        // A malformed path never starts to name anything; a missing object may still come.
        if (std::string_view(e.what()).starts_with("bad path")) throw;
        return false;
    }
    // A root or prefix resolver may return an object that is not on the stage.
    if (!object->stage()) return false;
    // Shown means a frame would show some of it: fully transparent counts as not yet, as in a fade-in.
    for (const DisplayObject* p = object.get(); p; p = p->parent())
        if (!p->visible() || !(p->alpha() > 0)) return false;
    return true;
}

Point ScriptDriver::pointerTarget(const Args& args) const {
    expectArgs(args, 1, 2);
    // Two words are read as coordinates and one as a path, so "tap 10" looks for an object named
    // "10".
    if (args.size() == 2) return {number(args[0]), number(args[1])};
    return centreOf(*resolvePath(args[0]), args[0]);
}

// Calls itself for the children, which appear in drawing order. Fields that suit only some nodes
// are left out elsewhere: frame and label need a MovieClip, text needs a node that offers one, and
// children needs a container.
nlohmann::json ScriptDriver::dumpNode(const DisplayObject& node) {
    nlohmann::json n = {{"name", node.name()},
                        {"kind", node.kind()},
                        {"x", node.x()},
                        {"y", node.y()},
                        {"scaleX", node.scaleX()},
                        {"scaleY", node.scaleY()},
                        {"rotation", node.rotation()},
                        {"alpha", node.alpha()},
                        {"visible", node.visible()}};
    if (auto* clip = dynamic_cast<const MovieClip*>(&node)) {
        n["frame"] = clip->currentFrame();
        std::string label = clip->currentLabel();
        // A clip without a current label gets null and not an empty string.
        n["label"] = label.empty() ? nlohmann::json(nullptr) : nlohmann::json(label);
    }
    if (auto text = node.dumpText()) n["text"] = *text;
    if (auto* container = dynamic_cast<const DisplayObjectContainer*>(&node)) {
        nlohmann::json children = nlohmann::json::array();
        for (auto& child : container->children()) children.push_back(dumpNode(*child));
        n["children"] = std::move(children);
    }
    return n;
}

nlohmann::json ScriptDriver::dump() const {
    nlohmann::json doc = nlohmann::json::object();
    doc["time"] = runtime_.wallTime();
    doc["tree"] = dumpNode(*runtime_.stagePtr());
    doc["console"] = console::lines();
    // Sections are called anew for each dump, so they show the state of that moment. An exception
    // in one ends the dump command before anything is written.
    for (auto& [key, section] : sections_) doc[key] = section();
    return doc;
}

// Most handlers keep this, so the driver must stay at the same address as long as they can be
// called.
void ScriptDriver::addBuiltins() {
    addCommand("wait", "wait MS", [this](const Args& args) {
        expectArgs(args, 1, 1);
        double ms = number(args[0]);
        if (ms < 0) throw ScriptError("negative time " + args[0]);
        // Past this a wait is a typing mistake, and far past it virtual time would lose its milliseconds.
        if (ms > MAX_WAIT_MS) throw ScriptError(args[0] + " is too long (at most 1000000000 in one wait)");
        runtime_.advance(ms);
    });
    addCommand("tap", "tap X Y | tap PATH", [this](const Args& args) {
        // The point is worked out once, before the press. A listener may move or remove the object
        // on the way down, and the release still lands on the same spot. No time passes between
        // the two.
        Point p = pointerTarget(args);
        runtime_.input().pointerDown(p.x, p.y);
        runtime_.input().pointerUp(p.x, p.y);
    });
    addCommand("down", "down X Y | down PATH", [this](const Args& args) {
        Point p = pointerTarget(args);
        runtime_.input().pointerDown(p.x, p.y);
    });
    addCommand("up", "up X Y | up PATH", [this](const Args& args) {
        // A path is looked up afresh here, so if the object has moved since "down", the release
        // goes to its new middle.
        Point p = pointerTarget(args);
        runtime_.input().pointerUp(p.x, p.y);
    });
    addCommand("move", "move X Y | move PATH", [this](const Args& args) {
        Point p = pointerTarget(args);
        runtime_.input().pointerMove(p.x, p.y);
    });
    addCommand("deactivate", "deactivate", [this](const Args& args) {
        expectArgs(args, 0, 0);
        runtime_.deactivate();
    });
    addCommand("activate", "activate", [this](const Args& args) {
        expectArgs(args, 0, 0);
        runtime_.activate();
    });
    addCommand("screenshot", "screenshot FILE.png", [this](const Args& args) {
        expectArgs(args, 1, 1);
        ImagePtr image = runtime_.snapshot();
        if (!image) throw ScriptError("could not draw the stage");
        std::string error;
        if (!image->savePng(args[0], &error)) throw ScriptError("cannot write " + error);
    });
    addCommand("wait-until", "wait-until PATH [MS]", [this](const Args& args) {
        expectArgs(args, 1, 2);
        // The two checks below quote args[1], so WAIT_UNTIL_DEFAULT_MS must itself lie within the
        // limits, or they would read an argument that is not there.
        double limit = args.size() == 2 ? number(args[1]) : WAIT_UNTIL_DEFAULT_MS;
        if (limit < 0) throw ScriptError("negative time " + args[1]);
        if (limit > MAX_WAIT_MS) throw ScriptError(args[1] + " is too long (at most 1000000000 in one wait)");
        // Whole milliseconds from now, so the moment it stops is the same on every run.
        for (double waited = 0;; ++waited) {
            // Looked at before any time passes, so a limit of 0 means a single look. A limit of
            // 2.5 gives looks at 0, 1, 2 and 3 ms before it fails.
            if (isShown(args[0])) return;
            if (waited >= limit) break;
            runtime_.advance(1);
            // Not an error: run sees the same request after the handler returns and ends the
            // script.
            if (runtime_.quitRequested()) return;
        }
        std::string within = args.size() == 2 ? args[1] : std::to_string(int(WAIT_UNTIL_DEFAULT_MS));
        throw ScriptError(inQuotes(args[0]) + " was not shown within " + within + " ms");
    });
    addCommand("draw", "draw", [this](const Args& args) {
        expectArgs(args, 0, 0);
        // The frame is drawn as a screenshot draws it, and the pixels are dropped.
        if (!runtime_.snapshot()) throw ScriptError("could not draw the stage");
    });
    addCommand("dump", "dump [FILE]", [this](const Args& args) {
        expectArgs(args, 0, 1);
        // The whole text is made before a file is opened, so a dump that fails while it is put
        // together leaves an existing file as it was.
        std::string text = serialise(dump()) + "\n";
        if (args.empty()) {
            // Flushed so that a program reading the output has the dump before the next command
            // runs, and so that a failed write shows in the test below.
            out_ << text << std::flush;
            if (!out_) throw ScriptError("cannot write the dump to standard output");
        } else {
            writeFile(args[0], text);
        }
    });
    addCommand("seed", "seed N", [](const Args& args) {
        expectArgs(args, 1, 1);
        // The same words --seed takes: a whole number from 0 to 2^64-1, nothing else.
        const std::string& word = args[0];
        // stoull alone would accept spaces and signs, and would turn "-1" into the largest value,
        // so only digits get that far. The largest seed has 20 digits; longer words are refused
        // even when they start with zeros.
        bool digits = !word.empty() && word.size() <= 20;
        for (char c : word) digits = digits && c >= '0' && c <= '9';
        unsigned long long seed = 0;
        try {
            if (digits) seed = std::stoull(word);
        } catch (const std::out_of_range&) {
            // Twenty digits can still be too many: 99999999999999999999 is over the limit and ends
            // up here.
            digits = false;
        }
        if (!digits)
            throw ScriptError(inQuotes(word) +
                              " is not a seed (a whole number from 0 to 18446744073709551615)");
        seedRandom(seed);
    });
    addCommand("quit", "quit", [this](const Args& args) {
        expectArgs(args, 0, 0);
        // Only sets the flag; run looks at it once the handler has returned.
        quit_ = true;
    });
    addCommand("key", "key [alt+|ctrl+|shift+]NAME [repeat]", [this](const Args& args) {
        expectArgs(args, 1, 2);
        KeyPress press = keyPress(args[0]);
        if (args.size() == 2) {
            if (args[1] != "repeat") throw ScriptError(inQuotes(args[1]) + " is not 'repeat'");
            press.repeat = true;
        }
        runtime_.keyDown(press);
    });
    addDumpSection("window", [this] {
        return nlohmann::json{{"fullscreen", runtime_.backend().fullscreen()}};
    });
}

// Takes modifiers off the front, in any order, until one name is left: "ctrl+shift+a" sets ctrl
// and shift and leaves "a".
KeyPress ScriptDriver::keyPress(const std::string& word) {
    KeyPress press;
    std::string rest = word;
    // A plus at the very end does not count as a separator, so "alt+" stays whole and is refused
    // below as a key. In "+a" the modifier is empty, which is refused too.
    for (std::size_t plus = rest.find('+'); plus != std::string::npos && plus + 1 < rest.size();
         plus = rest.find('+')) {
        std::string modifier = rest.substr(0, plus);
        if (modifier == "alt")
            press.alt = true;
        else if (modifier == "ctrl")
            press.ctrl = true;
        else if (modifier == "shift")
            press.shift = true;
        else
            throw ScriptError(inQuotes(modifier) + " is not a modifier (alt, ctrl or shift)");
        rest.erase(0, plus + 1);
    }
    static const std::vector<std::string> named = {"escape", "enter", "space", "left", "right",
                                                   "up",     "down",  "tab",   "back", "backspace"};
    // Capitals are not accepted; a script writes "shift+a" for them.
    bool letterOrDigit =
        rest.size() == 1 && ((rest[0] >= 'a' && rest[0] <= 'z') || (rest[0] >= '0' && rest[0] <= '9'));
    // The tests on length and digits come before stoi, which would throw on a word without a
    // number or one too large. "f1" and "f12" pass, "f0" and "f13" do not, and a plain "f" is a
    // letter.
    bool function = rest.size() >= 2 && rest.size() <= 3 && rest[0] == 'f' &&
                    std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                    std::stoi(rest.substr(1)) >= 1 && std::stoi(rest.substr(1)) <= 12;
    if (!letterOrDigit && !function && std::find(named.begin(), named.end(), rest) == named.end())
        throw ScriptError(inQuotes(word) +
                          " is not a key (escape, enter, space, left, right, up, down, tab, "
                          "back, backspace, f1 to f12, a letter or a digit)");
    press.key = rest;
    return press;
}

}  // namespace runtime
