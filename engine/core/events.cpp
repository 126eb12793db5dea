#include "engine/core/events.h"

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
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (auto it = value.begin(); it != value.end(); ++it) out[validUtf8(it.key())] = validText(std::move(it.value()));
    return out;
}

}  // namespace

std::string Event::toJsonLine() const {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["t"] = t;
    line["event"] = type;
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    return line.dump();
}

void Events::emit(std::string type, nlohmann::ordered_json fields) {
    Event e{clock_(), validUtf8(type), validText(std::move(fields))};
    for (const Listener& l : listeners_) l(e);
    if (recording_) recorded_.push_back(std::move(e));
}

std::vector<Event> Events::ofType(std::string_view type) const {
    std::vector<Event> out;
    for (const Event& e : recorded_)
        if (e.type == type) out.push_back(e);
    return out;
}

}  // namespace engine
