#include "engine/core/events.h"

namespace engine {

std::string Event::toJsonLine() const {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["t"] = t;
    line["event"] = type;
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    return line.dump();
}

void Events::emit(std::string type, nlohmann::ordered_json fields) {
    Event e{clock_(), std::move(type), std::move(fields)};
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
