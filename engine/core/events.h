// The record of everything observable that happens in a run.
//
// Every module reports what a player could see or hear (a sound started, a
// colour changed, a scene loaded) as an Event. The headless backend writes the
// events as the QA trace; tests read them back. Nothing plays or draws from
// them: a window that keeps no trace has the fields of no event built.
//
//   events.emit("tap", [&] { return EventFields{{"name", name}}; });   // built only when traced
//   for (const Event& e : events.recorded()) ...
#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct Event {
    double t = 0;               // simulated seconds since launch
    std::string type;           // "sound", "colour", "scene", ... (see docs/trace-format.md)
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();

    // One trace line: {"t":..,"event":type, ...fields}
    std::string toJsonLine() const;
};

using EventFields = nlohmann::ordered_json;

class Events {
public:
    using Listener = std::function<void(const Event&)>;

    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    // Texts that are not valid UTF-8 (a broken file's bytes) arrive with U+FFFD in place of each bad byte.
    void emit(std::string type, nlohmann::ordered_json fields = nlohmann::ordered_json::object());
    // The same, with the fields built by `fields()` only while the events are
    // recorded or listened to (a trace is being kept).
    template <std::invocable Build>
    void emit(std::string_view type, Build&& fields) {
        if (traced()) emit(std::string(type), std::forward<Build>(fields)());
    }
    bool traced() const { return recording_ || !listeners_.empty(); }

    // Recording is on by default; long interactive sessions may turn it off.
    void setRecording(bool on) { recording_ = on; }
    const std::vector<Event>& recorded() const { return recorded_; }
    void clear() { recorded_.clear(); }

    void listen(Listener l) { listeners_.push_back(std::move(l)); }

    // Convenience for tests: recorded events of one type.
    std::vector<Event> ofType(std::string_view type) const;

private:
    std::function<double()> clock_ = [] { return 0.0; };
    bool recording_ = true;
    std::vector<Event> recorded_;
    std::vector<Listener> listeners_;
};

}  // namespace engine
