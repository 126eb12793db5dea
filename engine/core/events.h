// Everything observable that happens in a run.
//
// Every module reports what a player could see or hear (a sound started, a
// colour changed, a scene loaded) as an Event. Listeners take each event as it
// comes (the QA trace is written line by line); only a run that asks for it
// keeps a record of them all (tests read it back), since a long run would
// otherwise grow with every event it ever saw. Nothing plays or draws from
// them: a window that keeps no trace has the fields of no event built.
//
//   events.emit("tap", [&] { return EventFields{{"name", name}}; });   // built only when wanted
//   auto id = events.listen([&](const Event& e) { ... }, "error");    // "error" events only
//   events.setRecording(true);  for (const Event& e : events.recorded()) ...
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
    using ListenerId = std::size_t;

    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    // Texts that are not valid UTF-8 (a broken file's bytes) arrive with U+FFFD in place of each bad byte.
    void emit(std::string type, nlohmann::ordered_json fields = nlohmann::ordered_json::object());
    // The same, with the fields built by `fields()` only while events of the
    // type are recorded or listened to (a trace is being kept).
    template <std::invocable Build>
    void emit(std::string_view type, Build&& fields) {
        if (wants(type)) emit(std::string(type), std::forward<Build>(fields)());
    }
    // Events of every type are recorded or listened to.
    bool traced() const;
    bool wants(std::string_view type) const;

    // Off unless asked for (EngineConfig::keepEvents): a run that keeps the
    // record holds every event it saw until it clears it.
    void setRecording(bool on) { recording_ = on; }
    const std::vector<Event>& recorded() const { return recorded_; }
    void clear() { recorded_.clear(); }

    // Hears every event from now on, or only those of `type`.
    ListenerId listen(Listener l, std::string type = {});
    // A listener that goes before the events do stops listening.
    void forget(ListenerId id);

    // Convenience for tests: recorded events of one type.
    std::vector<Event> ofType(std::string_view type) const;

private:
    std::function<double()> clock_ = [] { return 0.0; };
    struct Listening {
        ListenerId id;
        std::string type;  // empty: every type
        Listener listener;
    };
    bool recording_ = false;
    std::vector<Event> recorded_;
    std::vector<Listening> listeners_;
    ListenerId nextId_ = 0;
};

}  // namespace engine
