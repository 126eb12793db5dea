// The two web pages the game opens: the store's details page of this game
// and the maker's privacy policy. The hosts are settings; the application
// identifier is the one the platform reports, URL-encoded into the query.
// Every page opens through openWebPage, behind the grown-up check.
//
//   openWebPage(engine(), storePageAddress(engine()));
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace game {

// nullopt (and an "error" event naming the setting) when a host setting is
// empty or is not a plain host name, so that no other address is opened.
std::optional<std::string> storePageAddress(engine::Engine& engine);
std::optional<std::string> policyPageAddress(engine::Engine& engine);

// The one way the game leaves for a web page: once a grown-up has answered
// (game/shell/grown_up_check.h), runs `first` (the rating's store write) and
// hands the address to the platform; whether it opened is not ours to know.
// No address: nothing is asked or opened.
void openWebPage(engine::Engine& engine, const std::optional<std::string>& address,
                 std::function<void()> first = {});

}  // namespace game
