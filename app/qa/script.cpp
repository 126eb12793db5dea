/*
 * Turns script text into time-ordered steps and settings, then plays the steps as pointer and key
 * input. Text is cut into lines, comments and blanks are dropped, and the first word sends each
 * line to the settings parser or the step parser; both report through Line, so every refusal
 * carries file and line number. Settings stay text until applyTo merges them under the command
 * line. ScriptPlayer walks the sorted steps by index, one gesture at a time, and must be called
 * before each engine step. The writing functions go the other way, from a step to trace fields or
 * script text.
 */
#include "app/qa/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/data/files.h"

namespace app {

namespace {

// Far beyond the view; keeps every later conversion finite.
constexpr double kCoordinateLimit = 1e4;
constexpr double kTimeLimit = 86400;

// The words of one line together with its place in the file. word() does not check its index, so
// callers test size() first; number() checks for itself. The file name is held by reference and
// must outlive the Line.
class Line {
public:
    Line(const std::string& file, int number, std::vector<std::string> words)
        : file_(file), number_(number), words_(std::move(words)) {}

    [[noreturn]] void fail(const std::string& why) const {
        throw ScriptError(file_ + ":" + std::to_string(number_) + ": " + why);
    }
    std::size_t size() const { return words_.size(); }
    const std::string& word(std::size_t i) const { return words_[i]; }

    // The whole word must be the number: "1.5x" stops early and is refused. from_chars also reads
    // "inf" and "nan", and a NaN would slip through both range comparisons, hence the isfinite
    // test before them. Both bounds are allowed values.
    double number(std::size_t i, const char* what, double lo, double hi) const {
        if (i >= words_.size()) fail(std::string("missing ") + what);
        const std::string& w = words_[i];
        double v = 0;
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v)) fail(std::string(what) + " \"" + w + "\" is not a number");
        if (v < lo || v > hi) fail(std::string(what) + " " + w + " is out of range");
        return v;
    }
    // Needs words i and i + 1. Braces evaluate left to right, so a bad x is reported before a bad
    // y.
    engine::Vec2 point(std::size_t i) const {
        return {static_cast<float>(number(i, "x", -kCoordinateLimit, kCoordinateLimit)),
                static_cast<float>(number(i + 1, "y", -kCoordinateLimit, kCoordinateLimit))};
    }
    // Exactly i words must be there, so this catches both surplus and missing ones.
    void expectEnd(std::size_t i, const char* form) const {
        if (words_.size() != i) fail(std::string("expected \"") + form + "\"");
    }

private:
    const std::string& file_;
    int number_;
    std::vector<std::string> words_;
};

std::vector<std::string> split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// "[over S]" at word i, or the default.
double over(const Line& l, std::size_t i, const char* form) {
    if (l.size() == i) return kDefaultDragSeconds;
    // Callers have already checked the words before i, so a size other than i means that word i
    // exists.
    if (l.word(i) != "over") l.fail(std::string("expected \"") + form + "\"");
    double s = l.number(i + 1, "duration", 0, 3600);
    // number() lets its lower bound through, so zero needs a test of its own.
    if (s <= 0) l.fail("duration must be above 0");
    l.expectEnd(i + 2, form);
    return s;
}

// Word 0 must exist; parseScript skips empty lines before it gets here. The step's line number is
// left at 0 for parseScript to fill in.
ScriptStep parseLine(const Line& l) {
    if (l.word(0) != "at") l.fail("a line starts with \"at T\"");
    ScriptStep s{};
    s.at = l.number(1, "time", 0, kTimeLimit);
    if (l.size() < 3) l.fail("missing the input after the time (tap, drag, press, move, release or key)");
    const std::string& verb = l.word(2);
    if (verb == "tap") {
        s.kind = ScriptStep::Kind::Tap;
        if (l.size() < 4) l.fail("missing the object name: \"at T tap NAME\"");
        s.name = l.word(3);
        l.expectEnd(4, "at T tap NAME");
    } else if (verb == "drag") {
        // The outer quotes are left out because the messages add them; the inner pair closes the
        // first form and opens the second.
        const char* form = "at T drag NAME to X Y [over S]\" or \"at T drag NAME TARGET [over S]";
        if (l.size() < 5) l.fail(std::string("expected \"") + form + "\"");
        s.name = l.word(3);
        // In "at 12 drag a to 3 1 over 0.5" the word "to" is word 4, the point is words 5 and 6,
        // and "over" is word 7. An object called "to" can therefore not be a drag target.
        if (l.word(4) == "to") {
            s.kind = ScriptStep::Kind::DragTo;
            s.point = l.point(5);
            s.over = over(l, 7, form);
        } else {
            s.kind = ScriptStep::Kind::DragOnto;
            s.target = l.word(4);
            s.over = over(l, 5, form);
        }
    } else if (verb == "press" || verb == "move") {
        s.kind = verb == "press" ? ScriptStep::Kind::Press : ScriptStep::Kind::Move;
        s.point = l.point(3);
        l.expectEnd(5, verb == "press" ? "at T press X Y" : "at T move X Y");
    } else if (verb == "release") {
        s.kind = ScriptStep::Kind::Release;
        l.expectEnd(3, "at T release");
    } else if (verb == "key") {
        s.kind = ScriptStep::Kind::Key;
        if (l.size() < 4) l.fail("missing the key: \"at T key KEY\"");
        // Checked while parsing, so that start() can dereference keyNamed() without asking again.
        if (!engine::keyNamed(l.word(3)))
            l.fail("unknown key \"" + l.word(3) + "\" (left, right, up, down, tab, shift-tab, enter, space or escape)");
        s.name = l.word(3);
        l.expectEnd(4, "at T key KEY");
    } else {
        l.fail("unknown input \"" + verb + "\" (tap, drag, press, move, release or key)");
    }
    return s;
}

// Positions as a tester wrote them, not as the nearest float prints.
double tidy(float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; }

const char* kindName(ScriptStep::Kind k) {
    switch (k) {
        case ScriptStep::Kind::Tap: return "tap";
        case ScriptStep::Kind::DragTo:
        case ScriptStep::Kind::DragOnto: return "drag";
        case ScriptStep::Kind::Press: return "press";
        case ScriptStep::Kind::Move: return "move";
        case ScriptStep::Kind::Release: return "release";
        case ScriptStep::Kind::Key: return "key";
    }
    return "input";
}

// The KEY of a --set value KEY=VALUE.
std::string settingKey(const std::string& value) { return value.substr(0, value.find('=')); }

// Settings lines: a word, then the value the option of that name takes.
const std::map<std::string, std::string>& settingOptions() {
    static const std::map<std::string, std::string> table = {
        {"seed", "--seed"}, {"scene", "--scene"}, {"ads", "--ads"}, {"seconds", "--seconds"}};
    return table;
}

// Each value is tried on a throwaway Options, so a bad one is reported with its script line and
// not later, when applyTo runs. Only the text is kept.
void parseSetting(const Line& l, Script& script) {
    const std::string& word = l.word(0);
    if (word == "set") {
        if (l.size() != 3) l.fail("expected \"set KEY VALUE\"");
        const std::string& key = l.word(1);
        // "--set" may occur many times, so duplicates are looked for by key and not by option
        // name.
        for (auto& [name, value] : script.settings)
            if (name == "--set" && settingKey(value) == key) l.fail("the setting \"" + key + "\" is given twice");
        try {
            Options scratch;
            setOption(scratch, "--set", key + "=" + l.word(2));
        } catch (const std::invalid_argument& e) {
            l.fail(e.what());
        }
        script.settings.emplace_back("--set", key + "=" + l.word(2));
        return;
    }
    if (word == "store") {
        if (l.size() != 3) l.fail("expected \"store KEY VALUE\"");
        // The bounds make the later cast to 32 bits fit, and the floor test refuses fractions:
        // "1e3" is stored as 1000, "1.5" is an error.
        double v = l.number(2, "value", INT32_MIN, INT32_MAX);
        if (v != std::floor(v)) l.fail("value " + l.word(2) + " is not a whole number");
        if (!script.store.emplace(l.word(1), static_cast<std::int32_t>(v)).second) l.fail("the store key \"" + l.word(1) + "\" is given twice");
        return;
    }
    // at() cannot throw here: parseScript sends only store, set and the words of this table.
    const std::string& option = settingOptions().at(word);
    if (l.size() != 2) l.fail("expected \"" + word + " VALUE\"");
    for (auto& [name, value] : script.settings)
        if (name == option) l.fail("\"" + word + "\" is given twice");
    try {
        Options scratch;
        setOption(scratch, option, l.word(1));
    } catch (const std::invalid_argument& e) {
        l.fail(e.what());
    }
    script.settings.emplace_back(option, l.word(1));
}

// Fewest digits that read back as the same number (the standard library of
// the browser build has no to_chars for floating point).
template <class Number>
std::string exact(Number v) {
    char buffer[40];
    // 12.5 gives "1e+01", then "12", then "12.5", which reads back equal and ends the loop. 17
    // digits are enough for any double, and the limit also stops a NaN, which never equals itself.
    for (int digits = 1;; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(v));
        // A float is compared as a float: 0.1f is done at "0.1", where the same value taken as a
        // double would need many more digits.
        Number back = std::is_same_v<Number, float> ? static_cast<Number>(std::strtof(buffer, nullptr))
                                                    : static_cast<Number>(std::strtod(buffer, nullptr));
        if (back == v || digits >= 17) return buffer;
    }
}

}  // namespace

// With "--set a=1" on the command line, a script's "set a 2" is passed over while its "set b 3"
// still applies. The store entries are not touched here.
void Script::applyTo(Options& options) const {
    for (auto& [name, value] : settings) {
        // The command line's --set wins key by key, every other option as a whole.
        bool given = name == "--set" ? options.settings.contains(settingKey(value)) : options.given.contains(name);
        if (!given) setOption(options, name, value);
    }
}

Script parseScript(const std::string& text, const std::string& fileName) {
    Script script;
    std::istringstream in(text);
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        // Blank and comment lines count too, so messages match what an editor shows.
        ++number;
        // Messages quote the line's words, and a NUL would cut them short wherever they are shown.
        if (std::size_t nul = raw.find('\0'); nul != std::string::npos)
            Line(fileName, number, {}).fail("a NUL byte at column " + std::to_string(nul + 1) + ": a script is plain text");
        // The cut is at the first '#' wherever it stands, so no name or value can contain one. A
        // carriage return left by getline is white space to split().
        if (std::size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        auto words = split(raw);
        if (words.empty()) continue;
        Line line(fileName, number, std::move(words));
        if (line.word(0) == "store" || line.word(0) == "set" || settingOptions().contains(line.word(0))) {
            parseSetting(line, script);
            continue;
        }
        ScriptStep s = parseLine(line);
        s.line = number;
        script.steps.push_back(std::move(s));
    }
    script.lines = number;
    // The player only moves forward, so times must not go back. Stability matters for a press and
    // a release at the same time, and each step keeps the line number it was read from.
    std::stable_sort(script.steps.begin(), script.steps.end(), [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
    return script;
}

// Only read failures are converted; a ScriptError from the parser passes through with its line
// number.
Script loadScript(const std::filesystem::path& file) {
    try {
        return parseScript(engine::readFile(file, kMaxScriptBytes), file.string());
    } catch (const engine::FileError& e) {
        throw ScriptError(e.what());
    }
}

nlohmann::ordered_json inputFields(const ScriptStep& s) {
    nlohmann::ordered_json fields{{"line", s.line}, {"action", kindName(s.kind)}};
    // For a key, `name` holds the key and not an object, so it goes under its own field and the
    // rest is skipped.
    if (s.kind == ScriptStep::Kind::Key) {
        fields["key"] = s.name;
        return fields;
    }
    if (!s.name.empty()) fields["name"] = s.name;
    if (!s.target.empty()) fields["target"] = s.target;
    // Decided by kind, because the other steps carry a default point of 0, 0 that would look like
    // a real position.
    bool placed = s.kind == ScriptStep::Kind::DragTo || s.kind == ScriptStep::Kind::Press || s.kind == ScriptStep::Kind::Move;
    if (placed) fields["position"] = {tidy(s.point.x), tidy(s.point.y)};
    return fields;
}

std::string exactText(double v) { return exact(v); }

// Tap and drag names are not written, so only the other kinds read back. A press at 20 comes out
// as "at 2e+01 press -1 0.5", which number() accepts.
std::string scriptLine(const ScriptStep& s) {
    // Appended piece by piece: g++ 12 takes "literal" + std::string for an overlapping copy (-Wrestrict).
    std::string line = "at ";
    line += exact(s.at);
    line += ' ';
    line += kindName(s.kind);
    if (s.kind == ScriptStep::Kind::Press || s.kind == ScriptStep::Kind::Move) {
        line += ' ';
        line += exact(s.point.x);
        line += ' ';
        line += exact(s.point.y);
    }
    if (s.kind == ScriptStep::Kind::Key) {
        line += ' ';
        line += s.name;
    }
    return line;
}

// The engine is kept by pointer and must outlive the player; the steps are the player's own and
// are expected in time order.
ScriptPlayer::ScriptPlayer(engine::Engine& engine, std::vector<ScriptStep> steps)
    : engine_(&engine), steps_(std::move(steps)), gestures_(engine) {}

void ScriptPlayer::beforeFrame() {
    // One step at most starts per frame, and a late one waits until the gesture before it ends.
    // The 1e-9 lets a clock built up from frame times start a step at 2 when it reads
    // 1.9999999999.
    if (!gestures_.busy() && next_ < steps_.size() && engine_->time() >= steps_[next_].at - 1e-9) start(steps_[next_++]);
    gestures_.beforeFrame();
}

// The input event goes out before the gesture is tried, so in the trace a refusal follows the
// input that caused it.
void ScriptPlayer::start(const ScriptStep& s) {
    engine_->events().emit("input", inputFields(s));
    std::string refused;
    switch (s.kind) {
        case ScriptStep::Kind::Tap: refused = gestures_.tap(s.name); break;
        case ScriptStep::Kind::DragTo: refused = gestures_.drag(s.name, s.point, s.over); break;
        case ScriptStep::Kind::DragOnto: refused = gestures_.drag(s.name, s.target, s.over); break;
        case ScriptStep::Kind::Press: gestures_.press(s.point); break;
        case ScriptStep::Kind::Move: gestures_.move(s.point); break;
        case ScriptStep::Kind::Release: gestures_.release(); break;
        case ScriptStep::Kind::Key: gestures_.key(*engine::keyNamed(s.name)); break;
    }
    // Tap and drag return the reason they were refused, or an empty string when accepted; the
    // other inputs have no such answer.
    if (!refused.empty()) engine_->reportError("script line " + std::to_string(s.line) + ": " + kindName(s.kind) + ": " + refused);
}

}  // namespace app
