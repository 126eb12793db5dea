/*
 * Builds events and hands them to listeners. emit() first asks wants() whether anyone needs the
 * type, then stamps the time, cleans the texts, calls matching listeners in the order they were
 * added, and finally records the event if recording is on.
 */
#include "engine/core/events.h"

#include <algorithm>

#include "engine/core/utf8.h"

namespace engine {

namespace {

// Every text of an event, made valid UTF-8 where the event is built, so that
// no listener (the trace, the browser page) meets bytes JSON cannot carry.
nlohmann::ordered_json validText(nlohmann::ordered_json value) {
    if (value.is_string()) return validUtf8(value.get_ref<const std::string&>());
    if (value.is_array()) {
        for (auto& item : value) item = validText(std::move(item));
        return value;
    }
    if (!value.is_object()) return value;
    // The object is rebuilt because keys may change too. Two keys that become equal once cleaned
    // merge, and the later value wins.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (auto it = value.begin(); it != value.end(); ++it) out[validUtf8(it.key())] = validText(std::move(it.value()));
    return out;
}

}  // namespace

std::string Event::toJsonLine() const {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["t"] = t;
    line["event"] = type;
    // A field named "t" or "event" would overwrite the value set above.
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    return line.dump();
}

void Events::emit(std::string type, nlohmann::ordered_json fields) {
    if (!wants(type)) return;
    Event e{clock_(), validUtf8(type), validText(std::move(fields))};
    // Listeners must not call listen() or forget() from here, since that changes the list being
    // walked.
    for (const Listening& l : listeners_)
        if (l.type.empty() || l.type == e.type) l.listener(e);
    // Recorded last so the event can be moved; one emitted by a listener meanwhile is recorded
    // ahead of it.
    if (recording_) recorded_.push_back(std::move(e));
}

bool Events::traced() const {
    return recording_ || std::any_of(listeners_.begin(), listeners_.end(), [](const Listening& l) { return l.type.empty(); });
}

bool Events::wants(std::string_view type) const {
    return recording_ || std::any_of(listeners_.begin(), listeners_.end(),
                                     [&](const Listening& l) { return l.type.empty() || l.type == type; });
}

Events::ListenerId Events::listen(Listener l, std::string type) {
    listeners_.push_back({nextId_, std::move(type), std::move(l)});
    // Ids count up from 0 and are not handed out again after forget().
    return nextId_++;
}

void Events::forget(ListenerId id) {
    std::erase_if(listeners_, [id](const Listening& l) { return l.id == id; });
}

std::vector<Event> Events::ofType(std::string_view type) const {
    std::vector<Event> out;
    for (const Event& e : recorded_)
        if (e.type == type) out.push_back(e);
    return out;
}

}  // namespace engine
