// Sprite animator: named frame clips, one of them the default clip.
//
//   obj.animator()->playDefault();   // "animator" event {name, action: play}
//   obj.animator()->stop();          // stays on the frame it reached
#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

class Object;

struct Clip {
    std::vector<std::string> frames;  // catalogue image names
    float fps = 8;
    bool loop = true;
};

struct AnimatorDef {
    std::map<std::string, Clip> clips;
    std::string defaultClip;
};

class Animator {
public:
    Animator(Object& owner, AnimatorDef def);

    const AnimatorDef& def() const { return def_; }
    bool playing() const { return playing_; }
    void playDefault();
    void stop();

    void advance(float dt);  // swaps the sprite's image to the current frame
    int frame() const { return frame_; }

private:
    Object* owner_;
    AnimatorDef def_;
    bool playing_ = false;
    float clock_ = 0;
    int frame_ = 0;
};

}  // namespace engine
