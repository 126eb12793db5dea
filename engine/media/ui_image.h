// A UI image that is drawn only while enabled (a selected star, say).
//
//   if (engine::UiImage* lit = star.children().front()->image()) lit->setEnabled(true);
#pragma once

#include <string>

namespace engine {

class Object;

class UiImage {
public:
    UiImage(Object& owner, std::string image, bool enabled);
    const std::string& image() const { return image_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);  // "image" event {name, enabled}

private:
    Object* owner_;
    std::string image_;
    bool enabled_;
};

}  // namespace engine
