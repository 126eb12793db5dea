/*
 * Turns live pointer and key input into script lines while the game runs. The constructor writes
 * the starting settings and puts handlers on the engine's input that only queue what arrives;
 * beforeStep takes one entry off that queue each frame, writes and traces it, then hands it to the
 * game. Text goes out through line, which keeps the line count, a copy in memory and the first
 * write error. finish takes the handlers off again, so the engine must outlive the recorder.
 */
#include "app/qa/recorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/qa/script.h"
#include "engine/core/engine.h"

namespace app {

namespace {

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ",") + item;
    return out;
}

ScriptStep::Kind stepKind(engine::PointerChange change) {
    switch (change) {
        case engine::PointerChange::Down: return ScriptStep::Kind::Press;
        case engine::PointerChange::Move: return ScriptStep::Kind::Move;
        case engine::PointerChange::Up: return ScriptStep::Kind::Release;
    }
    return ScriptStep::Kind::Release;
}

}  // namespace

// Construct it before the first step: the store values written here are those of this moment, and
// the replay starts from them. If the file cannot be opened, no handlers are installed and
// beforeStep does nothing.
Recorder::Recorder(engine::Engine& engine, const Options& options, const std::filesystem::path& file)
    : engine_(&engine), file_(file), out_(std::fopen(file.c_str(), "wb")) {
    if (!out_) {
        error_ = std::strerror(errno);
        return;
    }
    struct stat st {};
    regular_ = ::fstat(::fileno(out_), &st) == 0 && S_ISREG(st.st_mode);
    line("# A game played in the window, recorded by jamfactory --record. Replay it with");
    line("#   jamfactory --headless --script " + file.filename().string());
    line("seed " + std::to_string(options.seed));
    line("scene " + std::to_string(options.scene));
    if (!options.adsReady.empty()) line("ads " + joined(options.adsReady));
    for (auto& [key, value] : options.settings) line("set " + key + " " + value);
    for (auto& [key, value] : engine.store().values()) line("store " + key + " " + std::to_string(value));
    engine.input().divert([this](engine::PointerChange kind, engine::Vec2 screen) {
        // A move only matters where it ends up by the frame that takes it.
        if (kind == engine::PointerChange::Move && !queue_.empty() && queue_.back().kind == engine::PointerChange::Move)
            queue_.back().screen = screen;
        else
            queue_.push_back({kind, screen});
    });
    // Up is only a filler here, as beforeStep looks at key first. It also keeps a later move from
    // being merged into the key's entry, since only a queued Move is overwritten.
    engine.input().divertKeys([this](engine::Key key) { queue_.push_back({engine::PointerChange::Up, {}, key}); });
}

Recorder::~Recorder() { finish(); }

std::string Recorder::error() const { return "cannot write \"" + file_.string() + "\": " + error_; }

std::optional<std::string> Recorder::finish() {
    if (!finished_ && out_) {
        engine_->input().divert({});
        engine_->input().divertKeys({});
        // The replay lasts as many frames as the game did.
        if (std::string length = lengthLine(); !length.empty()) line(length);
        // A full disk may show only when the blocks are really written.
        if (error_.empty() && regular_ && ::fsync(::fileno(out_)) != 0) error_ = std::strerror(errno);
        // Closed even after an earlier error, whose reason is kept. The null out_ then stops
        // beforeStep.
        if (std::fclose(out_) != 0 && error_.empty()) error_ = std::strerror(errno);
        out_ = nullptr;
        if (!error_.empty() && regular_) {
            std::error_code ec;
            std::filesystem::remove(file_, ec);
        }
    }
    finished_ = true;
    if (error_.empty()) return std::nullopt;
    return error() + (regular_ ? "; the part-written script is removed" : "");
}

std::string Recorder::lengthLine() const {
    // Seconds of the game's clock, as --seconds counts them: the adverts' frames come on top.
    if (engine_->gameFrames() == 0) return {};
    // 90 game frames give 90 / 60 = 1.5 seconds.
    return "seconds " + exactText(static_cast<double>(engine_->gameFrames()) / 60.0);
}

std::string Recorder::script() const {
    std::string length = lengthLine();
    return length.empty() ? text_ : text_ + length + "\n";
}

// After a failed write the count and text_ still grow, so script() keeps the lines that the file
// no longer gets.
void Recorder::line(const std::string& text) {
    ++lines_;
    text_ += text + "\n";
    if (!error_.empty()) return;
    if (std::fputs((text + "\n").c_str(), out_) < 0 || std::fflush(out_) != 0) error_ = std::strerror(errno);
}

// A press and a release that arrive within one frame take two calls, so the game sees both.
// Whatever is still queued at finish is neither written nor applied.
void Recorder::beforeStep() {
    if (!out_ || queue_.empty()) return;
    Change change = queue_.front();
    queue_.pop_front();
    ScriptStep step{};
    step.at = engine_->time();
    if (change.key) {
        step.kind = ScriptStep::Kind::Key;
        step.name = std::string(engine::keyName(*change.key));
        line(scriptLine(step));
        // Set after line, when lines_ is the number of the line just written.
        step.line = lines_;
        engine_->events().emit("input", inputFields(step));
        engine_->input().applyKey(*change.key);
        return;
    }
    step.kind = stepKind(change.kind);
    if (change.kind != engine::PointerChange::Up) step.point = engine_->camera().screenToWorld({change.screen.x, change.screen.y, 0}).xy();
    line(scriptLine(step));
    step.line = lines_;
    engine_->events().emit("input", inputFields(step));
    // The game gets the point as the replay will give it: from the written world position.
    engine_->input().apply(change.kind, change.kind == engine::PointerChange::Up ? engine::Vec2{} : engine_->camera().worldToScreen(step.point));
}

}  // namespace app
