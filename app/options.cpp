/*
 * Turns the command line into an Options value. parseOptions walks the arguments once and looks
 * each name up in one of two tables, and the setter found there checks the text and stores the
 * result. Rules that tie several options together wait until the walk is over, because options may
 * come in any order. A rejected value leaves as std::invalid_argument thrown by bad, which main
 * catches to print the message above the usage text. setOption applies a single name and value
 * through the same setters, without the walk's checks for repeats and combinations.
 */
#include "app/options.h"

#include "app/autoplay/child_hand.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>

#include "game/settings.h"

namespace app {

namespace {

// Code after a call may count on the tested condition being false: parseOptions and setOption use
// the iterator v right after the call that rejects an unknown name.
[[noreturn]] void bad(const std::string& why) { throw std::invalid_argument(why); }

template <class Int>
Int wholeNumber(const std::string& option, const std::string& text, Int max) {
    Int v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops quietly at the first character it cannot use, so the end pointer is
    // compared too: "12x" yields 12 but stops at the x and is refused. Empty text, a leading space
    // or a plus sign sets an error code. For a signed Int, "-1" parses and is caught by v < 0.
    if (ec != std::errc() || end != text.data() + text.size() || v < 0 || v > max)
        bad(option + ": \"" + text + "\" is not a whole number from 0 to " + std::to_string(max));
    return v;
}

double seconds(const std::string& option, const std::string& text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars also reads "inf" and "nan" as doubles. A NaN compares false with both bounds, so
    // only isfinite keeps it out. Exponents are accepted: "1e3" is 1000 seconds.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v <= 0 || v > 86400)
        bad(option + ": \"" + text + "\" is not a number of seconds above 0 (at most 86400)");
    return v;
}

double scatter(const std::string& text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Unlike seconds, 0 is allowed: ChildHand::beside then gets a radius of 0 and the finger lands
    // exactly where it aims. The message casts the limit to int so that it reads 3 and not
    // 3.000000; a fractional limit would be cut off there.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0 || v > ChildHand::kMaxScatter)
        bad("--scatter: \"" + text + "\" is not a number of world units from 0 to " +
            std::to_string(static_cast<int>(ChildHand::kMaxScatter)));
    return v;
}

// The player named after --autoplay: only the child's is named.
void autoplayer(Options& o, const std::string& name) {
    // "--autoplay=" arrives here as an empty name and is refused, while a bare --autoplay never
    // calls this.
    if (name != "child") bad("--autoplay: \"" + name + "\" is not a player (child, or nothing for the exact player)");
    o.childPlayer = true;
}

// Splits at commas and never returns an empty list, since empty text already counts as an empty
// entry. The names themselves are not checked here.
std::vector<std::string> list(const std::string& option, const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (true) {
        std::size_t comma = text.find(',', at);
        // For "pelican,vista" the first comma is at 7, so the next round starts at 8 and takes the
        // rest. After a trailing comma, at equals the text's length, where substr still gives an
        // empty string instead of throwing, and the entry is refused.
        std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (item.empty()) bad(option + ": \"" + text + "\" has an empty entry");
        out.push_back(item);
        if (comma == std::string::npos) return out;
        at = comma + 1;
    }
}

std::string nonEmpty(const std::string& option, const std::string& text) {
    if (text.empty()) bad(option + " needs a non-empty value");
    return text;
}

// WxH in pixels, each side from 16 to 8192 (a phone's 2340x1080, a small 800x360).
void screenSize(Options& o, const std::string& text) {
    // Only the first x splits the text: "800x360x2" leaves "360x2" for the height, which side
    // refuses because parsing stops at the second x.
    std::size_t x = text.find('x');
    auto side = [&](const std::string& part) {
        int v = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || v < 16 || v > 8192)
            bad("--size: \"" + text + "\" is not WIDTHxHEIGHT in pixels, each from 16 to 8192");
        return v;
    };
    // side("") always throws, with the same message as any other bad size. Without this line "800"
    // would pass as 800x800, because npos + 1 wraps to 0 and the height would be read from the
    // whole text again.
    if (x == std::string::npos) side("");
    o.screenshotWidth = side(text.substr(0, x));
    o.screenshotHeight = side(text.substr(x + 1));
}

// KEY=VALUE, a key of settings.json and a value it takes; each key once.
void setting(Options& o, const std::string& text) {
    // Splits at the first equals sign, so the value may contain more of them. An empty value is
    // left for parseOverride to judge.
    std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) bad("--set: \"" + text + "\" is not KEY=VALUE");
    engine::Settings::Override given{text.substr(0, eq), text.substr(eq + 1)};
    // Called only for its check: the result is dropped and the text itself is stored. The catch
    // puts the option's name in front of the reason.
    try {
        engine::Settings::parseOverride(given, game::settingKeys());
    } catch (const std::invalid_argument& e) {
        bad(std::string("--set ") + e.what());
    }
    // emplace leaves an existing entry alone and reports false, so a repeated key is an error and
    // not a silent override.
    if (!o.settings.emplace(given.key, given.value).second) bad("--set " + given.key + " is given twice");
}

using Setter = std::function<void(Options&, const std::string&)>;

// Options that take a value, each with what it sets.
const std::map<std::string, Setter>& valued() {
    // Built on the first call and constant afterwards. Each setter receives the raw text and
    // passes its own option name along for the error messages.
    static const std::map<std::string, Setter> table = {
        {"--scene", [](Options& o, const std::string& v) { o.scene = wholeNumber<int>("--scene", v, 1000); }},
        {"--seconds", [](Options& o, const std::string& v) { o.seconds = seconds("--seconds", v); }},
        {"--until-scene", [](Options& o, const std::string& v) { o.untilScene = wholeNumber<int>("--until-scene", v, 1000); }},
        {"--script", [](Options& o, const std::string& v) { o.script = nonEmpty("--script", v); }},
        {"--trace", [](Options& o, const std::string& v) { o.trace = nonEmpty("--trace", v); }},
        {"--store", [](Options& o, const std::string& v) { o.store = nonEmpty("--store", v); }},
        {"--seed", [](Options& o, const std::string& v) {
             // The limit is the type's whole range, so v > max can never hold here; 4294967296 is
             // refused by from_chars as out of range.
             o.seed = wholeNumber<std::uint32_t>("--seed", v, std::numeric_limits<std::uint32_t>::max());
         }},
        {"--passes", [](Options& o, const std::string& v) { o.passes = wholeNumber<int>("--passes", v, 1000); }},
        {"--scatter", [](Options& o, const std::string& v) { o.scatter = scatter(v); }},
        {"--ads", [](Options& o, const std::string& v) { o.adsReady = list("--ads", v); }},
        {"--assets", [](Options& o, const std::string& v) { o.assetsDir = nonEmpty("--assets", v); }},
        {"--screenshot", [](Options& o, const std::string& v) { o.screenshot = nonEmpty("--screenshot", v); }},
        {"--record", [](Options& o, const std::string& v) { o.record = nonEmpty("--record", v); }},
        {"--mix", [](Options& o, const std::string& v) { o.mix = nonEmpty("--mix", v); }},
        {"--stems", [](Options& o, const std::string& v) { o.stems = nonEmpty("--stems", v); }},
        {"--size", screenSize},
        {"--set", setting},
    };
    return table;
}

// Both spellings of help set the same member, but o.given records the spelling, so "-h --help" is
// not a repeat.
const std::map<std::string, bool Options::*>& flags() {
    static const std::map<std::string, bool Options::*> table = {
        {"--headless", &Options::headless},
        {"--dump", &Options::dump},
        {"--help", &Options::help},
        {"-h", &Options::help},
    };
    return table;
}

}  // namespace

// Help is no shortcut: "--help" followed by an unknown option still throws, as the whole line is
// parsed first.
Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> inlineValue;
        // Only names starting with two dashes are split, at the first equals sign: "--set=a=b"
        // becomes "--set" with the value "a=b". The value is copied before resize cuts it off.
        if (std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg.resize(eq);
        }
        // --set names its key, and each key may be given once (it checks that itself).
        if (arg != "--set" && o.given.contains(arg)) bad(arg + " is given twice");
        if (arg == "--autoplay") {
            // The player's name is optional: the next argument when it is not an option.
            o.autoplay = true;
            o.given.insert(arg);
            // In "--autoplay --passes 2" the dash leaves --passes for the next round. Any other
            // word is taken as the player's name, even an empty argument, and autoplayer then
            // accepts or refuses it.
            if (!inlineValue && i + 1 < argc && argv[i + 1][0] != '-') inlineValue = argv[++i];
            if (inlineValue) autoplayer(o, *inlineValue);
            continue;
        }
        if (auto f = flags().find(arg); f != flags().end()) {
            if (inlineValue) bad(arg + " takes no value");
            o.*(f->second) = true;
            o.given.insert(arg);
            continue;
        }
        auto v = valued().find(arg);
        if (v == valued().end()) bad(arg.rfind("-", 0) == 0 ? "unknown option " + arg : "unexpected argument \"" + arg + "\"");
        if (!inlineValue) {
            if (i + 1 >= argc) bad(arg + " needs a value");
            // The next argument is taken as it stands, even with a leading dash, which "--trace -"
            // needs. The extra ++i keeps the loop from reading it as an option.
            inlineValue = argv[++i];
        }
        v->second(o, *inlineValue);
        o.given.insert(arg);
    }
    if (o.headless && o.screenshot) bad("--headless and --screenshot do not go together");
    if (o.record && (o.headless || o.screenshot)) bad("--record records a game played in the window");
    if (o.given.count("--size") && !o.screenshot) bad("--size is the size of a --screenshot");
    // Tests whether a value is present, not what it is, so "--scatter 0" also needs the child
    // player.
    if (o.scatter && !o.childPlayer) bad("--scatter is the child player's (--autoplay child)");
    for (const char* sound : {"--mix", "--stems"})
        if (o.given.count(sound) && !o.headless) bad(std::string(sound) + " writes the sound of a --headless run");
    return o;
}

// The name is spelt with its dashes, as in the table. Flags and --autoplay are not in that table
// and are refused as unknown. o.given stays untouched, so a second call replaces the first value,
// except that --set still refuses a key it already holds.
void setOption(Options& options, const std::string& name, const std::string& value) {
    auto v = valued().find(name);
    if (v == valued().end()) bad("unknown option " + name);
    v->second(options, value);
}

// Nothing is parsed again, as setting checked each pair before storing it. Without any --set the
// result is empty.
std::vector<engine::Settings::Override> settingOverrides(const Options& options) {
    std::vector<engine::Settings::Override> out;
    for (const auto& [key, value] : options.settings) out.push_back({key, value});
    return out;
}

// The tables do not feed this text: a new option, or a changed limit such as
// ChildHand::kMaxScatter, must be written here by hand. In the raw string a closing parenthesis
// directly followed by a double quote would end the text early.
std::string usage() {
    return R"(Usage:
  jamfactory [--scene N] [--store FILE] [--seed N] [--autoplay [child]] [--scatter S]
             [--passes N] [--ads LIST] [--assets DIR] [--record FILE] [--trace FILE|-]
             [--set KEY=VALUE]...
      play in a window
  jamfactory --headless [--scene N] [--seconds T] [--until-scene N] [--script FILE]
             [--trace FILE|-] [--dump] [--store FILE] [--seed N] [--autoplay [child]]
             [--scatter S] [--passes N] [--ads LIST] [--assets DIR] [--set KEY=VALUE]...
             [--mix FILE.wav] [--stems FILE.wav]
      QA run: no window, no sound device, fixed 1/60 s frames of simulated time
  jamfactory --screenshot FILE [--size WxH] [--scene N] [--seconds T] [--script FILE]
             [--autoplay [child]] [--assets DIR] [--set KEY=VALUE]...
      render the view offscreen to a PNG at the end of the run

Options:
  --headless         run without window or sound device
  --scene N          start at build index N (default 0)
  --seconds T        stop after T simulated seconds (default 10, or 1 s after
                     the script's last input; with --until-scene: 3600;
                     with --autoplay: 3600 a pass)
  --until-scene N    stop as soon as scene N has loaded
  --script FILE      pointer input by simulated time (docs/qa-runner.md)
  --trace FILE|-     write every engine event as JSON lines ("-": stdout),
                     headless or in the window
  --dump             print every object of the scene at the end, as JSON lines
  --store FILE       the persistent store file (default: kept in memory when
                     headless, the user's preferences folder in a window)
  --seed N           seed of the game's random generator (default 20261222)
  --autoplay         let the autoplay player play the game, hitting the centre
                     of everything
  --autoplay child   let it play as a young child: taps and drops land beside
                     the centre, some drags lift short, it pauses between
                     actions; at the end it reports what it tried and hit in
                     each scene ("childStats", on standard error and in the
                     trace)
  --scatter S        with --autoplay child: how far beside the centre its
                     finger lands, the standard deviation in world units on
                     each axis (default 0.35; 0 to 3)
  --passes N         with --autoplay: play on through the closing scene (home,
                     then replay, in turn) until it has been reached N times
                     (default 1 headless; in a window: without end); 0: no end
  --ads LIST         ad networks that fill requests, comma-separated:
                     pelican, harbor, vista, or ready (all) or none (default: all)
  --assets DIR       the built assets folder (default: assets/ beside the
                     binary, else the install's share/jamfactory/assets)
  --set KEY=VALUE    a setting of config/settings.json for this run only,
                     once per key
  --screenshot FILE  render offscreen and write a PNG
  --size WxH         the screenshot's size in pixels (default 1280x720), the
                     view stretched to fit it as in a window of that size
  --record FILE      in the window: write the game's pointer input, seed and
                     settings as a QA script that --headless --script replays
  --mix FILE.wav     headless: write the game's sound of the run, mixed as the
                     window mixes it, in simulated time (mono, 44.1 kHz)
  --stems FILE.wav   headless: write each sound category's share of that mix,
                     one channel each: music, voice, effects, interface
  --help, -h         this text

Exit codes (--headless): 0 done, no error events; 1 done, error events
recorded; 2 bad option or script; 3 --until-scene or --passes not reached,
or autoplay stuck; 4 cannot run (assets folder, trace or sound file not
writable or cut short). The window and --screenshot: 4 when a file asked for
(--record, --trace, the PNG) was not written whole.
)";
}

}  // namespace app
