// The scene names a stage's code relies on, gathered from the stage's own
// tables rather than listed a second time. A name in a table is typed by what
// it names (an object, a sound, a path, an operation called by name), and
// namesIn() walks the tables, rows and arrays alike, collecting every typed
// name it meets; a test loads each stage's real scene file and checks them,
// and the loader refuses a scene file that lacks a path its stage follows.
//
//   constexpr struct {
//       ObjectName lever{"pipeLever"};
//       SoundName arrival{"arrivalSound"};
//       PathName pipe{"path1"};
//   } kScene;
//   struct PullRow { ObjectName basket; std::array<ObjectName, 4> fruits; double fall; };
//   constexpr std::array<PullRow, 3> kPulls{...};
//
//   StageNames names = namesIn(kScene, kPulls);   // pipeLever, arrivalSound, path1, the baskets, the fruits
//   playSound(kScene.arrival);                    // a name is used as the text it holds
//
// Rows are plain aggregates of up to sixteen fields; fields of other types
// (numbers, vectors, untyped texts) are passed over.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace game {

namespace names {

enum class Kind { Object, Sound, Path, Operation };

template <Kind K>
struct Name {
    std::string_view text;
    constexpr operator std::string_view() const { return text; }  // NOLINT: a name is its text
    std::string str() const { return std::string(text); }
};

}  // namespace names

using ObjectName = names::Name<names::Kind::Object>;        // found by name
using SoundName = names::Name<names::Kind::Sound>;          // an object that carries a sound
using PathName = names::Name<names::Kind::Path>;            // a named path of the scene
using OperationName = names::Name<names::Kind::Operation>;  // called by name (delayed calls, callbacks)

struct StageNames {
    std::vector<std::string> objects{};
    std::vector<std::string> sounds{};
    std::vector<std::string> operations{};
    std::vector<std::string> paths{};

    StageNames& add(const StageNames& more);
    void note(ObjectName n) { objects.emplace_back(n.text); }
    void note(SoundName n) { sounds.emplace_back(n.text); }
    void note(PathName n) { paths.emplace_back(n.text); }
    void note(OperationName n) { operations.emplace_back(n.text); }
};

namespace names {

// Stands for any field in the test of how many fields a row has.
struct AnyField {
    template <class T>
    operator T() const;  // NOLINT: never called, only asked about
};

template <class T, class... Fields>
constexpr std::size_t fieldCount() {
    if constexpr (requires { T{std::declval<Fields>()..., AnyField{}}; })
        return fieldCount<T, Fields..., AnyField>();
    else
        return sizeof...(Fields);
}

template <class T, class F>
void forEachField(const T& row, F&& f) {
    constexpr std::size_t n = fieldCount<T>();
    static_assert(n <= 16, "a row of more than sixteen fields: split it");
    // clang-format off
    if constexpr (n == 1) { const auto& [a] = row; f(a); }
    else if constexpr (n == 2) { const auto& [a, b] = row; f(a); f(b); }
    else if constexpr (n == 3) { const auto& [a, b, c] = row; f(a); f(b); f(c); }
    else if constexpr (n == 4) { const auto& [a, b, c, d] = row; f(a); f(b); f(c); f(d); }
    else if constexpr (n == 5) { const auto& [a, b, c, d, e] = row; f(a); f(b); f(c); f(d); f(e); }
    else if constexpr (n == 6) { const auto& [a, b, c, d, e, g] = row; f(a); f(b); f(c); f(d); f(e); f(g); }
    else if constexpr (n == 7) { const auto& [a, b, c, d, e, g, h] = row; f(a); f(b); f(c); f(d); f(e); f(g); f(h); }
    else if constexpr (n == 8) {
        const auto& [a, b, c, d, e, g, h, i] = row; f(a); f(b); f(c); f(d); f(e); f(g); f(h); f(i);
    } else if constexpr (n == 9) {
        const auto& [a, b, c, d, e, g, h, i, j] = row; f(a); f(b); f(c); f(d); f(e); f(g); f(h); f(i); f(j);
    } else if constexpr (n == 10) {
        const auto& [a, b, c, d, e, g, h, i, j, k] = row;
        f(a); f(b); f(c); f(d); f(e); f(g); f(h); f(i); f(j); f(k);
    } else if constexpr (n == 11) {
        const auto& [a, b, c, d, e, g, h, i, j, k, l] = row;
        f(a); f(b); f(c); f(d); f(e); f(g); f(h); f(i); f(j); f(k); f(l);
    } else if constexpr (n == 12) {
        const auto& [a, b, c, d, e, g, h, i, j, k, l, m] = row;
        f(a); f(b); f(c); f(d); f(e); f(g); f(h); f(i); f(j); f(k); f(l); f(m);
    } else if constexpr (n == 13) {
        const auto& [a, b, c, d, e, g, h, i, j, k, l, m, o] = row;
        f(a); f(b); f(c); f(d); f(e); f(g); f(h); f(i); f(j); f(k); f(l); f(m); f(o);
    } else if constexpr (n == 14) {
        const auto& [a, b, c, d, e, g, h, i, j, k, l, m, o, p] = row;
        f(a); f(b); f(c); f(d); f(e); f(g); f(h); f(i); f(j); f(k); f(l); f(m); f(o); f(p);
    } else if constexpr (n == 15) {
        const auto& [a, b, c, d, e, g, h, i, j, k, l, m, o, p, q] = row;
        f(a); f(b); f(c); f(d); f(e); f(g); f(h); f(i); f(j); f(k); f(l); f(m); f(o); f(p); f(q);
    } else if constexpr (n == 16) {
        const auto& [a, b, c, d, e, g, h, i, j, k, l, m, o, p, q, r] = row;
        f(a); f(b); f(c); f(d); f(e); f(g); f(h); f(i); f(j); f(k); f(l); f(m); f(o); f(p); f(q); f(r);
    }
    // clang-format on
}

template <class T>
struct IsName : std::false_type {};
template <Kind K>
struct IsName<Name<K>> : std::true_type {};

template <class T>
struct IsSequence : std::false_type {};
template <class E, std::size_t N>
struct IsSequence<std::array<E, N>> : std::true_type {};
template <class E>
struct IsSequence<std::vector<E>> : std::true_type {};

template <class T>
void collect(StageNames& out, const T& value) {
    if constexpr (IsName<T>::value) {
        if (!value.text.empty()) out.note(value);  // an empty name: none in this row
    } else if constexpr (IsSequence<T>::value) {
        for (const auto& element : value) collect(out, element);
    } else if constexpr (std::is_class_v<T> && std::is_aggregate_v<T>) {
        forEachField(value, [&out](const auto& field) { collect(out, field); });
    }
}

}  // namespace names

// Every typed name in the tables given (rows, arrays of rows, arrays of names, names).
template <class... Tables>
StageNames namesIn(const Tables&... tables) {
    StageNames out;
    (names::collect(out, tables), ...);
    return out;
}

}  // namespace game
