/*
 * Runs scripts' delayed calls and coroutine sequences. Both draw from one order counter, and
 * update() sorts whatever is due into a single list by time, then order. start() runs a sequence
 * at once up to its first wait, and resume() records what it waits for next. Stopping sets a flag;
 * purge() frees flagged sequences only while depth_ is 0, so code running inside a sequence can
 * stop it without destroying it underneath itself.
 */
#include "engine/script/scheduler.h"

#include <algorithm>
#include <tuple>

#include "engine/core/engine.h"
#include "engine/script/script.h"

namespace engine {

bool Scheduler::due(double when, std::uint64_t frame) const {
    // The frame must have moved on as well as the time: a call delayed by 0 seconds in frame 10
    // runs in frame 11 at the earliest.
    return engine_->frame() > frame && engine_->time() + kEpsilon >= when;
}

Scheduler::~Scheduler() = default;

void Scheduler::delayCall(Script& owner, std::string operation, double seconds) {
    calls_.push_back({owner, std::move(operation), engine_->time() + seconds, nextOrder_++, engine_->frame()});
}

SequenceHandle Scheduler::start(Script& owner, std::string name, Sequence seq) {
    if (!seq.valid()) return {};
    auto r = std::make_unique<Running>();
    r->id = handles_.add(r.get());
    r->owner = owner;
    r->name = std::move(name);
    r->seq = std::move(seq);
    r->order = nextOrder_++;
    // The reference outlasts growth of sequences_, since the vector holds pointers, but not
    // purge(), which frees a sequence that has already finished. The handle is therefore made
    // beforehand.
    Running& ref = *r;
    SequenceHandle handle(this, ref.id);
    sequences_.push_back(std::move(r));
    resume(ref);
    purge();
    return handle;
}

void Scheduler::resume(Running& r) {
    auto h = r.seq.handle();
    ++depth_;
    h.resume();
    --depth_;
    if (h.promise().fault) {
        // Taken out of the promise and rethrown inside guard(), so the error is handled under the
        // script's type and sequence name.
        std::exception_ptr fault = std::exchange(h.promise().fault, nullptr);
        Script* owner = r.owner.get();
        std::string what = std::string(owner ? owner->typeName() : "script") + "." + r.name;
        engine_->guard(what, [&] { std::rethrow_exception(fault); });
    }
    if (h.done()) {
        r.stopped = true;
        return;
    }
    r.waitsForCondition = static_cast<bool>(h.promise().condition);
    r.due = engine_->time() + h.promise().waitSeconds;
    r.frame = engine_->frame();
    // A fresh order on each wait puts the sequence behind work already queued for the same time,
    // and makes an item listed under the old order stale.
    r.order = nextOrder_++;
    if (WakeHook hook = std::exchange(h.promise().wakeHook, nullptr)) {
        // Set before the hook runs, since the hook may call wake() at once. That can finish and
        // free r, so nothing may touch r afterwards. The callback keeps the id, not a pointer, so
        // a late wake finds nothing.
        r.waitsToBeWoken = true;
        hook([this, id = r.id] { wake(id); });
    }
}

void Scheduler::wake(HandleId id) {
    Running* r = handles_.get(id);
    if (!r || r->stopped || !r->waitsToBeWoken || !r->owner.get()) return;
    // Cleared before resuming, because the sequence may wait on another hook; a repeated wake is
    // ignored. The sequence runs inside this call, not at the next update().
    r->waitsToBeWoken = false;
    resume(*r);
    purge();
}

void Scheduler::stop(Script& owner, std::string_view name) {
    for (auto& r : sequences_)
        if (r->owner.get() == &owner && r->name == name) r->stopped = true;
    purge();
}

int Scheduler::running(const Script& owner, std::string_view name) const {
    int n = 0;
    for (auto& r : sequences_)
        if (r->owner.get() == &owner && r->name == name && !r->stopped) ++n;
    return n;
}

std::size_t Scheduler::pendingCalls() const {
    // Calls whose script has gone stay in the list until the next update(), so they are left out
    // here.
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.owner.get() != nullptr; }));
}

std::size_t Scheduler::runningSequences() const {
    return static_cast<std::size_t>(std::count_if(sequences_.begin(), sequences_.end(), [](const auto& r) {
        return !r->stopped && r->owner.get() != nullptr;
    }));
}

void Scheduler::update() {
    // Calls whose script has gone are dropped unheard.
    std::erase_if(calls_, [](const Call& c) { return !c.owner.get(); });
    // Everything due now, in order of due time then creation. What this pass
    // creates is made in the current frame, so it cannot become due in it.
    std::vector<Item>& items = dueNow_;
    items.clear();
    for (auto& c : calls_)
        if (due(c.due, c.frame)) items.push_back({c.due, c.order, nullptr});
    for (auto& r : sequences_) {
        if (r->stopped || r->waitsToBeWoken) continue;
        Script* owner = r->owner.get();
        if (!owner) {
            r->stopped = true;
            continue;
        }
        if (r->waitsForCondition) {
            // Checked once per pass, before anything of this pass runs.
            auto& condition = r->seq.handle().promise().condition;
            if (engine_->guard(std::string(owner->typeName()) + "." + r->name, [&] {
                    // A condition that holds counts as due now, so timers that fell due earlier
                    // run before it.
                    if (condition()) items.push_back({engine_->time(), r->order, r.get()});
                }) == false)
                r->stopped = true;
            continue;
        }
        if (due(r->due, r->frame)) items.push_back({r->due, r->order, r.get()});
    }
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return std::tie(a.due, a.order) < std::tie(b.due, b.order); });
    // Holds off purge() during the pass, as items keep raw pointers to sequences.
    ++depth_;
    for (const Item& item : items) {
        if (item.seq) {
            // A sequence stopped by an earlier item of this pass stays stopped.
            if (!item.seq->stopped && item.seq->order == item.order && item.seq->owner.get()) {
                // Cleared first, or resume() would take the old condition for the next wait.
                item.seq->seq.handle().promise().condition = nullptr;
                resume(*item.seq);
            }
            continue;
        }
        // Looked up again by its unique order, because an earlier item may have changed or cleared
        // calls_.
        auto it = std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.order == item.order; });
        if (it == calls_.end()) continue;
        Call call = std::move(*it);
        // Removed before it runs, since the operation may itself add or clear calls.
        calls_.erase(it);
        if (Script* owner = call.owner.get()) owner->call(call.operation);
    }
    --depth_;
    purge();
}

void Scheduler::purge() {
    if (depth_ > 0) return;
    std::erase_if(sequences_, [this](const std::unique_ptr<Running>& r) {
        // A sequence also goes when its script has, even if nobody stopped it.
        if (!r->stopped && r->owner.get()) return false;
        handles_.remove(r->id);
        return true;
    });
}

void Scheduler::clear() {
    calls_.clear();
    // Flagged rather than erased, as clear() may be called from within a running sequence.
    for (auto& r : sequences_) r->stopped = true;
    purge();
}

bool SequenceHandle::done() const {
    if (!scheduler_) return true;
    const Scheduler::Running* r = scheduler_->handles_.get(id_);
    return !r || r->stopped || !r->owner.get();
}

void SequenceHandle::stop() const {
    // Past this check the lookup below cannot return null.
    if (done()) return;
    scheduler_->handles_.get(id_)->stopped = true;
    scheduler_->purge();
}

}  // namespace engine
