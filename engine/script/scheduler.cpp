#include "engine/script/scheduler.h"

#include <algorithm>
#include <tuple>

#include "engine/core/engine.h"
#include "engine/script/script.h"

namespace engine {

bool Scheduler::due(double when, std::uint64_t frame) const {
    return engine_->frame() > frame && engine_->time() + kEpsilon >= when;
}

void Scheduler::delayCall(Script& owner, std::string operation, double seconds) {
    calls_.push_back({&owner, std::move(operation), engine_->time() + seconds, nextOrder_++, engine_->frame()});
}

void Scheduler::start(Script& owner, std::string name, Sequence seq) {
    if (!seq.valid()) return;
    auto r = std::make_unique<Running>();
    r->owner = &owner;
    r->name = std::move(name);
    r->seq = std::move(seq);
    r->order = nextOrder_++;
    Running& ref = *r;
    sequences_.push_back(std::move(r));
    resume(ref);
    purge();
}

void Scheduler::resume(Running& r) {
    auto h = r.seq.handle();
    ++depth_;
    h.resume();
    --depth_;
    if (h.promise().fault) {
        std::exception_ptr fault = std::exchange(h.promise().fault, nullptr);
        std::string what = std::string(r.owner->typeName()) + "." + r.name;
        engine_->guard(what, [&] { std::rethrow_exception(fault); });
    }
    if (h.done()) {
        r.stopped = true;
        return;
    }
    r.waitsForCondition = static_cast<bool>(h.promise().condition);
    r.due = engine_->time() + h.promise().waitSeconds;
    r.frame = engine_->frame();
    r.order = nextOrder_++;
}

void Scheduler::stop(Script& owner, std::string_view name) {
    for (auto& r : sequences_)
        if (r->owner == &owner && r->name == name) r->stopped = true;
    purge();
}

int Scheduler::running(const Script& owner, std::string_view name) const {
    int n = 0;
    for (auto& r : sequences_)
        if (r->owner == &owner && r->name == name && !r->stopped) ++n;
    return n;
}

void Scheduler::update() {
    // Everything due now, in order of due time then creation. What this pass
    // creates is made in the current frame, so it cannot become due in it.
    std::vector<Item>& items = dueNow_;
    items.clear();
    for (auto& c : calls_)
        if (due(c.due, c.frame)) items.push_back({c.due, c.order, nullptr});
    for (auto& r : sequences_) {
        if (r->stopped) continue;
        if (r->waitsForCondition) {
            // Checked once per pass, before anything of this pass runs.
            auto& condition = r->seq.handle().promise().condition;
            if (engine_->guard(std::string(r->owner->typeName()) + "." + r->name, [&] {
                    if (condition()) items.push_back({engine_->time(), r->order, r.get()});
                }) == false)
                r->stopped = true;
            continue;
        }
        if (due(r->due, r->frame)) items.push_back({r->due, r->order, r.get()});
    }
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return std::tie(a.due, a.order) < std::tie(b.due, b.order); });
    ++depth_;
    for (const Item& item : items) {
        if (item.seq) {
            // A sequence stopped by an earlier item of this pass stays stopped.
            if (!item.seq->stopped && item.seq->order == item.order) {
                item.seq->seq.handle().promise().condition = nullptr;
                resume(*item.seq);
            }
            continue;
        }
        auto it = std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.order == item.order; });
        if (it == calls_.end()) continue;  // its script went away meanwhile
        Call call = std::move(*it);
        calls_.erase(it);
        call.owner->call(call.operation);
    }
    --depth_;
    purge();
}

void Scheduler::purge() {
    if (depth_ > 0) return;
    std::erase_if(sequences_, [](const std::unique_ptr<Running>& r) { return r->stopped; });
}

void Scheduler::forget(const Script& owner) {
    std::erase_if(calls_, [&](const Call& c) { return c.owner == &owner; });
    for (auto& r : sequences_)
        if (r->owner == &owner) r->stopped = true;
    purge();
}

void Scheduler::clear() {
    calls_.clear();
    for (auto& r : sequences_) r->stopped = true;
    purge();
}

}  // namespace engine
